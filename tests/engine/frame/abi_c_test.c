/* The public header must compile as plain C. */
#include "talvero/talvero.h"

int talvero_c_header_fan_result_size(void) { return (int)sizeof(FanResult); }
