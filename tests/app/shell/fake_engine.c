/* A stand-in library with the exports the program declares, to test loading
 * and resolving by name. Built twice: complete, and without POINTS_DB_CONST. */
#include <string.h>

#include "talvero/talvero.h"

/* Writes only data[2], giving a recognisable value. Every other element stays as the caller left
   it. */
TALVERO_API void GET_STANDARDS_FANALONE(const char d[16], void* a, void* b, double data[14])
{
    (void)d, (void)a, (void)b;
    data[2] = 12345;
}
TALVERO_API void GET_ACCESSORY(const char d[16], const int16_t* l, char text[20000]) { (void)d, (void)l, (void)text; }
/* Writes a fixed text and, at text[13], the language as a digit: language 2 gives '2'. This holds
   only for languages 0 to 9. */
TALVERO_API void GET_ARC_VERSION(const int16_t* language, char text[20000])
{
    memcpy(text, "fake archive", 12);
    text[13] = (char)('0' + *language);
}
/* Sets only out[0] to 2, leaving the rest of the results untouched. */
TALVERO_API void GET_CALCULATION_FANALONE(void* a, void* b, const EngineDuty* d, const char n[16], void* c, void* e,
                                          double out[32])
{
    (void)a, (void)b, (void)d, (void)n, (void)c, (void)e;
    out[0] = 2;
}
/* Sets only the return code to 105; the FanResult array is left as the caller passed it. */
TALVERO_API void GET_CALCULATION_MULTIFANS(void* a, void* b, const EngineDuty* d, const char n[16], void* c, void* e,
                                           double* code, FanResult r[31])
{
    (void)a, (void)b, (void)d, (void)n, (void)c, (void)e, (void)r;
    *code = 105;
}
/* Does nothing, so the name still resolves. */
TALVERO_API void GET_CALCULATION_BELT(void* a, void* b, const BeltInput* i, const char d[16], const char belt[30],
                                      void* c, void* e, void* f, double results[20])
{
    (void)a, (void)b, (void)i, (void)d, (void)belt, (void)c, (void)e, (void)f, (void)results;
}
TALVERO_API void GET_CALCULATION_MULTI_BELT(void* a, void* b, const BeltInput* i, const char d[16],
                                            const char belt[30], void* c, void* e, void* f, double* code,
                                            BeltResult drives[30])
{
    (void)a, (void)b, (void)i, (void)d, (void)belt, (void)c, (void)e, (void)f, (void)code, (void)drives;
}
/* Does nothing, like the other empty exports, so loading by name finds every declared function. */
TALVERO_API void GET_PCURVES(const FanResult* r, CurveRow t[20], int16_t* s) { (void)r, (void)t, (void)s; }
TALVERO_API void PRESS_DB_CONST(const char d[16], const float* t, float* c, const float* h, float p[101],
                                float f[101], const int16_t* n, int16_t* e)
{
    (void)d, (void)t, (void)c, (void)h, (void)p, (void)f, (void)n, (void)e;
}
#ifndef FAKE_ENGINE_PARTIAL
/* Left out when FAKE_ENGINE_PARTIAL is defined. The partial build then lacks exactly this export,
   so resolving POINTS_DB_CONST fails while every other name resolves. */
TALVERO_API void POINTS_DB_CONST(const char d[16], const float* t, float* c, const float* h, float p[101],
                                 float f[101], const int16_t* n, const int16_t* s, const int16_t* side,
                                 const float* density, int16_t* e)
{
    (void)d, (void)t, (void)c, (void)h, (void)p, (void)f, (void)n, (void)s, (void)side, (void)density, (void)e;
}
#endif
