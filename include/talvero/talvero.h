/*
 * talvero.h - the C interface of the Talvero fan-selection library.
 *
 * Every export returns void and takes every argument by address. Text fields
 * have fixed lengths known to both sides, are Windows-1252 bytes padded on the
 * right with blanks and carry no NUL, except the 16-byte designation field,
 * whose text ends at the first NUL byte (or after 15 bytes without one).
 * Outcomes travel inside the arguments: a code in a double, an int16/int32, or
 * a leading text in an output text field. The library never throws, prints or
 * logs, and never writes past the sizes given here.
 *
 * Data files are read from "<current directory>/TALVERO_IT/" (on Windows
 * "<current directory>\TALVERO_IT\", file names in Windows-1252), formed afresh
 * on every call. Calls are independent: the library keeps no state between
 * them and a call holds only per-call storage, so calls from different
 * threads do not disturb each other. The one exception is the images that
 * GET_PICTURE hands out until RELEASE_PICTURE: a bounded, locked table.
 *
 * Usable from C (C99) and C++.
 */
#ifndef TALVERO_TALVERO_H
#define TALVERO_TALVERO_H

#include <stdint.h>

/* Calling convention: stdcall for 32-bit Windows (talvero.dll exports its
 * functions there under their plain names, without the @N decoration), the
 * platform's only C convention elsewhere. Callers declare the exports with
 * TALVERO_CALL, or with their own language's stdcall on 32-bit Windows. */
#if defined(_WIN32) && !defined(_WIN64)
#define TALVERO_CALL __stdcall
#else
#define TALVERO_CALL
#endif

#if defined(_WIN32)
#if defined(TALVERO_BUILDING_LIBRARY)
#define TALVERO_API __declspec(dllexport)
#else
#define TALVERO_API __declspec(dllimport)
#endif
#else
#define TALVERO_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ------------------------------------------------------------------------ */
/* Field sizes                                                              */
/* ------------------------------------------------------------------------ */

#define TALVERO_DESIGNATION_LEN 16      /* designation field: text up to the first NUL */
#define TALVERO_DESIGNATION_MAX 15      /* at most this many characters count */
#define TALVERO_CODE_LEN 10             /* one product code in the code list */
#define TALVERO_MAX_CODES 100           /* product codes in TAL_INI.INI */
#define TALVERO_VERSION_TEXT_LEN 20000  /* GET_ARC_VERSION text */
#define TALVERO_ACCESSORY_TEXT_LEN 20000 /* GET_ACCESSORY text */
#define TALVERO_PRODUCTS_TEXT_LEN 30000 /* GET_PRODUCTS text */
#define TALVERO_BELT_DESCRIPTION_LEN 30 /* belt description: section [low[,high]] NUL */
#define TALVERO_PICTURE_NAME_LEN 255    /* GET_PICTURE_NAME output */
#define TALVERO_MAX_PICTURES 256        /* images GET_PICTURE holds at a time */

#define TALVERO_DUTY_LEN 13             /* EngineDuty doubles */
#define TALVERO_FANALONE_LEN 32         /* GET_CALCULATION_FANALONE output doubles */
#define TALVERO_STANDARDS_LEN 14        /* GET_STANDARDS_FANALONE output doubles */
#define TALVERO_MULTIFAN_RESULTS 31     /* FanResult records a caller passes to GET_CALCULATION_MULTIFANS */
#define TALVERO_LINE_LEN 101            /* constant-sound-level line arrays, indices 0..100 */
#define TALVERO_CURVE_ROWS 20           /* GET_PCURVES table rows */
#define TALVERO_GRAPH_LEN 137           /* graph export result doubles */
#define TALVERO_BELT_INPUT_LEN 24       /* BeltInput doubles */
#define TALVERO_BELT_OUTPUT_LEN 20      /* GET_CALCULATION_BELT output doubles */
#define TALVERO_BELT_RESULTS 30         /* BeltResult records of GET_CALCULATION_MULTI_BELT */

/* Language index 1..6 and their file-name codes. */
#define TALVERO_LANGUAGE_CODES "DEUENUESPFRAITACUS"
enum {
    TALVERO_LANG_DEU = 1,
    TALVERO_LANG_ENU = 2,
    TALVERO_LANG_ESP = 3,
    TALVERO_LANG_FRA = 4,
    TALVERO_LANG_ITA = 5,
    TALVERO_LANG_CUS = 6
};

/* ------------------------------------------------------------------------ */
/* Records                                                                  */
/* ------------------------------------------------------------------------ */

/* The duty of the two selection exports (13 doubles). Options are truncated
 * to integers, the other values converted to single precision before use. */
typedef struct EngineDuty {
    double pressure_option;   /* 0: 1 static pressure (element 6), 2 total pressure (element 7) */
    double outlet;            /* 1: 1 free outlet, 2 ducted outlet */
    double density;           /* 2: kg/m3, 0 = compute from temperature and altitude */
    double temperature;       /* 3: degC */
    double altitude;          /* 4: m */
    double flow;              /* 5: m3/h */
    double static_pressure;   /* 6: Pa */
    double total_pressure;    /* 7: Pa */
    double unused[4];         /* 8..11 */
    double power_correction;  /* 12: factor, 0 = motor power from the fan's power bands */
} EngineDuty;

/* One selected fan (228 bytes, little-endian, natural alignment). */
typedef struct FanResult {
    char designation[18];
    char status[12];          /* "OUT OF LIMIT", "TOO LEFT", "TOO RIGHT" or blanks */
    char padding[2];          /* never written by the library */
    int32_t record;           /* record number of the fan in its archive */
    float efficiency;         /* total efficiency, fraction */
    float flow;               /* m3/h, the duty flow */
    float total_pressure;     /* Pa */
    float static_pressure;    /* Pa */
    float dynamic_pressure;   /* Pa */
    float speed;              /* rpm */
    float absorbed_power;     /* kW */
    float motor_power;        /* kW */
    float tip_speed_term;     /* (n/60) * D / 2 / 1000, D = impeller diameter in mm */
    float outlet_velocity;    /* m/s */
    float outlet_lwa;         /* outlet A-weighted sound power, dB */
    float inlet_lwa;          /* inlet A-weighted sound power, dB */
    float density;            /* kg/m3 */
    float archive_speed;      /* speed before the speed factor, rpm */
    float reference_speed;    /* rpm */
    float max_speed;          /* maximum speed of the fan record, rpm */
    float auxiliary;          /* auxiliary value of the fan record */
    float impeller_diameter;  /* fan parameter 31, mm */
    float parameter32;        /* fan parameter 32 */
    float parameters[9];      /* fan parameters 0..8 */
    float outlet_lw;          /* outlet sound power level, dB */
    float outlet_bands[8];    /* 63 Hz .. 8 kHz, dB */
    float inlet_lw;           /* inlet sound power level, dB */
    float inlet_bands[8];     /* 63 Hz .. 8 kHz, dB */
    float parameter29;        /* fan bearing life exponent */
    float parameter30;        /* fan bearing dynamic load rating, N */
} FanResult;

/* Indices of the GET_CALCULATION_FANALONE output (32 doubles). */
enum {
    TALVERO_FA_CODE = 0,
    TALVERO_FA_OUTLET = 1,
    TALVERO_FA_DENSITY = 2,
    TALVERO_FA_TEMPERATURE = 3,
    TALVERO_FA_ALTITUDE = 4,
    TALVERO_FA_FLOW = 5,
    TALVERO_FA_STATIC_PRESSURE = 6,
    TALVERO_FA_TOTAL_PRESSURE = 7,
    TALVERO_FA_SPEED = 8,
    TALVERO_FA_ABSORBED_POWER = 9,
    TALVERO_FA_EFFICIENCY = 10,
    TALVERO_FA_OUTLET_LWA = 11,
    TALVERO_FA_OUTLET_LW = 12,
    TALVERO_FA_INLET_LW = 13,
    TALVERO_FA_OUTLET_BANDS = 14, /* 14..21 */
    TALVERO_FA_INLET_BANDS = 22,  /* 22..29 */
    TALVERO_FA_MOTOR_POWER = 30,
    TALVERO_FA_INLET_LWA = 31
};

/* One row of the GET_PCURVES table (7 singles). */
typedef struct CurveRow {
    float flow;               /* m3/h, whole fan */
    float static_pressure;    /* Pa */
    float dynamic_pressure;   /* Pa */
    float total_pressure;     /* Pa */
    float power;              /* kW */
    float efficiency;         /* % */
    float lwa;                /* dB */
} CurveRow;

/* A belt drive request (24 doubles). */
typedef struct BeltInput {
    double mode;              /* 0: 1, 2 sizing, 3 checking */
    double centre_distance;   /* 1: mm, 0 = none */
    double bearing_life;      /* 2: h, 0 = 40000 */
    double fan_speed;         /* 3: rpm */
    double fan_power;         /* 4: kW */
    double unused5;           /* 5 */
    double frequency;         /* 6: Hz */
    double poles;             /* 7 */
    double motor_speed;       /* 8: rpm (user motor) */
    double motor_power;       /* 9: kW (user motor), 0 = table motor */
    double unused10[2];       /* 10, 11 */
    double motor_shaft;       /* 12: mm */
    double service_factor;    /* 13: 0 = 1.3 */
    double motor_radial_load; /* 14: N (user motor) */
    double motor_life;        /* 15: h (user motor) */
    double motor_exponent;    /* 16: bearing life exponent (user motor) */
    double unused17[3];       /* 17..19 */
    double speed_change;      /* 20: rpm, 0 = 50 */
    double motor_pulley;      /* 21: mm (checking) */
    double fan_pulley;        /* 22: mm (checking) */
    double belts;             /* 23: number of belts (checking) */
} BeltInput;

/* One belt drive (124 bytes). Forces in kN unless stated. */
typedef struct BeltResult {
    int32_t poles;
    int32_t motor_speed;
    int32_t belts;
    int32_t motor_pulley;
    int32_t fan_pulley;
    int32_t fan_speed;
    float fan_speed_asked;
    float transmissible_power;
    float design_power;
    float fan_power;
    float motor_power;
    float fan_bearing_life;    /* h */
    float dynamic_shaft_load;
    int32_t centre_distance;
    int32_t belt_length;
    int32_t arc_of_contact;    /* radians, truncated */
    float length_factor;
    float arc_factor;
    float belt_speed;          /* m/s */
    int32_t fan_bush;
    int32_t motor_bush;
    int32_t motor_shaft;
    int32_t fan_shaft;
    float motor_bearing_life;  /* h */
    float static_tension;
    float test_deflection;     /* mm */
    float test_force;          /* N */
    float static_shaft_load;
    float motor_radial_load;   /* N */
    float motor_nominal_life;  /* h */
    float motor_exponent;
} BeltResult;

/* The energy figures of one selected fan (GET_ENERGY_FIGURES, 160 bytes):
 * the EU ecodesign grade at the fan's best-efficiency point and the Fan
 * Energy Index at the duty, each with the inputs it used. A status other than
 * TALVERO_ENERGY_OK says why a figure was not computed; its values are then 0. */
typedef struct EnergyFigures {
    int32_t code;                  /* 0, 101 outlet not 1 or 2, 102 wrong input, 103 no fan archive, 104 fan not found */
    int32_t ecodesign_status;      /* TALVERO_ENERGY_* */
    int32_t fei_status;            /* TALVERO_ENERGY_* */
    int32_t fan_type;              /* TALVERO_FAN_TYPE_*, 0 not known */
    int32_t measurement_category;  /* 1..4 = A..D, 0 not known */
    int32_t efficiency_category;   /* 1 static, 2 total, 0 not known */
    int32_t drive;                 /* 1 direct, 2 V-belt, 0 not known */
    int32_t required_grade;        /* N of the tier in force, 0 when none */
    int32_t passed;                /* 1 the overall efficiency reaches the target */
    int32_t fei_basis;             /* TALVERO_FEI_TOTAL or TALVERO_FEI_STATIC, from the fan type */
    double bep_flow;               /* m3/h, whole fan, at the speed of the duty */
    double bep_pressure;           /* Pa, static or total as the efficiency category */
    double bep_fan_efficiency;     /* fraction, static or total as the category */
    double bep_shaft_power;        /* kW */
    double bep_drive_efficiency;   /* fraction */
    double bep_motor_efficiency;   /* fraction */
    double bep_input_power;        /* kW, electric */
    double overall_efficiency;     /* %, fan x drive x motor at the best-efficiency point */
    double target_efficiency;      /* %, the tier's target at that input power */
    double grade;                  /* efficiency grade N achieved */
    double fei;                    /* Fan Energy Index at the duty */
    double fei_reference_power;    /* kW, electric input of the reference fan */
    double fei_input_power;        /* kW, electric input of this fan at the duty */
    double duty_drive_efficiency;  /* fraction */
    double duty_motor_efficiency;  /* fraction */
} EnergyFigures;

/* ------------------------------------------------------------------------ */
/* Outcome codes                                                            */
/* ------------------------------------------------------------------------ */

enum {
    TALVERO_OK = 0,
    /* selection exports (code in a double) */
    TALVERO_E_OPTION = 101,
    TALVERO_E_INPUT = 102,
    TALVERO_E_FILE = 103,
    TALVERO_E_FAN = 104,
    TALVERO_E_NO_FAN = 105,
    /* sound model */
    TALVERO_E_NOISE_TABLE = 106,
    TALVERO_E_K_LOW = 107,
    TALVERO_E_K_HIGH = 108,
    TALVERO_E_RATIO_LOW = 109,
    TALVERO_E_RATIO_HIGH = 110,
    TALVERO_E_NOISE_RECORD = 111,
    TALVERO_E_INTERPOLATION = 112,
    /* constant-sound-level lines: point count outside 2..100, nothing written */
    TALVERO_E_POINT_COUNT = 113,
    /* constant-sound-level lines: the fan record (or the target) gives a value
     * that is not a finite number; points stored so far remain */
    TALVERO_E_DAMAGED = 114,
    /* standard data and graph exports (element 0) */
    TALVERO_SD_FILE = 1,
    TALVERO_SD_FAN = 2,
    /* curve table status */
    TALVERO_E_CURVES = 301
};

/* Why an energy figure was not computed (EnergyFigures statuses). */
enum {
    TALVERO_ENERGY_OK = 0,
    TALVERO_ENERGY_NO_FILE = 1,       /* the series has no energy data file (.NRG) */
    TALVERO_ENERGY_DAMAGED = 2,       /* the series' energy data file cannot be read */
    TALVERO_ENERGY_NO_TYPE = 3,       /* the file gives no fan type */
    TALVERO_ENERGY_NO_CATEGORY = 4,   /* the file gives no measurement category */
    TALVERO_ENERGY_NO_DRIVE = 5,      /* the file gives no drive */
    TALVERO_ENERGY_NO_MOTOR = 6,      /* the file gives no motor */
    TALVERO_ENERGY_MOTOR_CLASS = 7,   /* no efficiency curve for the motor class given */
    TALVERO_ENERGY_OUT_OF_SCOPE = 8,  /* electric input power outside 125 W .. 500 kW */
    TALVERO_ENERGY_NO_BEP = 9,        /* the fan's curve gives no best-efficiency point */
    TALVERO_ENERGY_NO_TIER = 10,      /* no requirement for this fan type and category */
    TALVERO_ENERGY_NO_POINT = 11,     /* the duty gives no usable power or pressure */
    /* the fan type is rated on the static-pressure basis, whose reference fan
     * power is not available to the library: no FEI, rather than one on the
     * wrong basis (the fan's own input at the duty is still given) */
    TALVERO_ENERGY_NO_STATIC_REFERENCE = 12
};
enum {
    TALVERO_FAN_TYPE_AXIAL = 1,
    TALVERO_FAN_TYPE_FORWARD_CURVED = 2,      /* centrifugal forward curved or radial bladed */
    TALVERO_FAN_TYPE_BACKWARD_UNHOUSED = 3,   /* centrifugal backward curved without housing */
    TALVERO_FAN_TYPE_BACKWARD_HOUSED = 4,     /* centrifugal backward curved with housing */
    TALVERO_FAN_TYPE_MIXED_FLOW = 5,
    TALVERO_FAN_TYPE_CROSS_FLOW = 6,
    TALVERO_FAN_TYPE_BACKWARD_INCLINED = 7    /* centrifugal backward inclined (blade angle 50..90 degrees) */
};
#define TALVERO_FEI_STATIC 1 /* unhoused fans (plug and plenum fans) */
#define TALVERO_FEI_TOTAL 2

/* The fixed English reason of an energy status; NULL for one it does not know. */
static inline const char *talvero_energy_status_description(int status)
{
    switch (status) {
    case 0: return "computed";
    case 1: return "no energy data file for the series";
    case 2: return "the energy data file of the series cannot be read";
    case 3: return "fan type not given for the series";
    case 4: return "measurement category not given for the series";
    case 5: return "drive not given for the series";
    case 6: return "motor not given for the series";
    case 7: return "no efficiency curve for the motor class of the series";
    case 8: return "electric input power outside 125 W to 500 kW";
    case 9: return "no best-efficiency point on the fan curve";
    case 10: return "no requirement for this fan type and category";
    case 11: return "no usable power or pressure at the duty";
    case 12: return "unhoused fans are rated on the static-pressure basis, whose reference fan power is not available";
    default: return 0;
    }
}

/* The library's fixed English description of a selection, sound or belt
 * code; NULL for a code it does not know. */
static inline const char *talvero_code_description(int code)
{
    switch (code) {
    case 0: return "no error";
    case 101: return "unsupported input option";
    case 102: return "wrong input data";
    case 103: return "file not found";
    case 104: return "fan not found";
    case 105: return "no suitable fan";
    case 106: return "noise table has no data";
    case 107: return "system constant below the noise table";
    case 108: return "system constant above the noise table";
    case 109: return "speed too high for the noise table";
    case 110: return "speed too low for the noise table";
    case 111: return "noise record does not belong to the fan";
    case 112: return "two equal abscissae in interpolation";
    case 113: return "number of line points outside 2 to 100";
    case 114: return "the fan data give a value that is not a number";
    case 201: return "wrong BELT description in INPUT: wrong format";
    case 202: return "fan DAT file not found";
    case 203: return "fan not found";
    case 204: return "wrong input: fan power or motor poles number, or both <=0";
    case 205: return "wrong input: motor service factor, radial load, duration or exponent <=0";
    case 206: return "a suitable belt drive does not exist within the allowed fan speed change";
    case 210: return "belt file not found";
    case 211: return "required belt type not in the file";
    case 212: return "wrong input: motor poles number";
    case 213: return "wrong input: motor power >0, but round speed =0 or frequency =0";
    case 214: return "wrong input: fan or motor pulley or groves number is not a positive number";
    case 215: return "wrong input: wrong IC switch value: (1 or 2) for sizing, (3) for checking";
    case 216: return "wrong input: null fan round speed";
    case 217: return "the smallest pulley r. speed is less than minimun reported on the belt catalog";
    case 218: return "small pulley diameter not standard";
    case 219: return "large pulley diameter not standard";
    case 220: return "belt design power (corrected motor p.) greater than max belt transmissible power";
    case 221: return "actual tip speed greater than the maximum allowed";
    case 222: return "actual interaxes smaller than the minimum required";
    case 223: return "actual interaxes larger than the maximum suggested";
    default: return 0;
    }
}

/* ------------------------------------------------------------------------ */
/* Exports                                                                  */
/* ------------------------------------------------------------------------ */

/* configuration */
TALVERO_API void TALVERO_CALL GET_INI_CONFIG(int32_t *count, char codes[TALVERO_MAX_CODES * TALVERO_CODE_LEN]);
TALVERO_API void TALVERO_CALL GET_ARC_VERSION(const int16_t *language, char text[TALVERO_VERSION_TEXT_LEN]);

/* selection */
TALVERO_API void TALVERO_CALL GET_CALCULATION_FANALONE(void *reserved1, void *reserved2, const EngineDuty *duty,
                                                       const char designation[TALVERO_DESIGNATION_LEN],
                                                       void *reserved3, void *reserved4,
                                                       double output[TALVERO_FANALONE_LEN]);
TALVERO_API void TALVERO_CALL GET_CALCULATION_MULTIFANS(void *reserved1, void *reserved2, const EngineDuty *duty,
                                                        const char name[TALVERO_DESIGNATION_LEN],
                                                        void *reserved3, void *reserved4, double *code,
                                                        FanResult results[TALVERO_MULTIFAN_RESULTS]);
TALVERO_API void TALVERO_CALL GET_STANDARDS_FANALONE(const char designation[TALVERO_DESIGNATION_LEN],
                                                     void *reserved1, void *reserved2,
                                                     double data[TALVERO_STANDARDS_LEN]);

/* sound: lines of constant A-weighted sound power. pressure[0] receives the
 * number of points, flow[0] the target level, elements 1..count the points in
 * ascending flow. error: 0, 1 fan archive not found, 2 fan not found,
 * 106..112 sound model failure (points stored so far remain, element 0 is not
 * written), 113 point count outside 2..100 (nothing written), 114 damaged fan
 * data. With a noise data file the cut-off is set to 0 once the model has given
 * a point. PRESS_DB_CONST is POINTS_DB_CONST with
 * selector 2, side 1 and density 1.2 kg/m3. */
TALVERO_API void TALVERO_CALL PRESS_DB_CONST(const char designation[TALVERO_DESIGNATION_LEN], const float *target,
                                             float *cutoff, const float *highest,
                                             float pressure[TALVERO_LINE_LEN], float flow[TALVERO_LINE_LEN],
                                             const int16_t *count, int16_t *error);
TALVERO_API void TALVERO_CALL POINTS_DB_CONST(const char designation[TALVERO_DESIGNATION_LEN], const float *target,
                                              float *cutoff, const float *highest,
                                              float pressure[TALVERO_LINE_LEN], float flow[TALVERO_LINE_LEN],
                                              const int16_t *count, const int16_t *selector, const int16_t *side,
                                              const float *density, int16_t *error);

/* curves and graphs. GET_PCURVES: status 301 when the fan's archive, record
 * or noise data cannot be used (table not written); otherwise the 1-based row
 * of the working point (0 when it has none). At most 20 rows are filled from
 * row 1; the rows after the last one written are set to zero (all seven
 * values), which no written row is. */
TALVERO_API void TALVERO_CALL GET_PCURVES(const FanResult *result, CurveRow table[TALVERO_CURVE_ROWS], int16_t *status);
TALVERO_API void TALVERO_CALL GET_GRAPH_POWER(const char designation[TALVERO_DESIGNATION_LEN], void *reserved1,
                                              void *reserved2, double result[TALVERO_GRAPH_LEN]);
TALVERO_API void TALVERO_CALL GET_GRAPH_SOUND(const char designation[TALVERO_DESIGNATION_LEN], void *reserved1,
                                              void *reserved2, double result[TALVERO_GRAPH_LEN]);
TALVERO_API void TALVERO_CALL GET_GRAPH_RPM(const char designation[TALVERO_DESIGNATION_LEN], void *reserved1,
                                            void *reserved2, double result[TALVERO_GRAPH_LEN]);
TALVERO_API void TALVERO_CALL GET_GRAPH_ETA(const char designation[TALVERO_DESIGNATION_LEN], void *reserved1,
                                            void *reserved2, double result[TALVERO_GRAPH_LEN]);

/* belt drive */
TALVERO_API void TALVERO_CALL GET_CALCULATION_BELT(void *reserved1, void *reserved2, const BeltInput *input,
                                                   const char designation[TALVERO_DESIGNATION_LEN],
                                                   const char belt[TALVERO_BELT_DESCRIPTION_LEN],
                                                   void *reserved3, void *reserved4, void *reserved5,
                                                   double results[TALVERO_BELT_OUTPUT_LEN]);
TALVERO_API void TALVERO_CALL GET_CALCULATION_MULTI_BELT(void *reserved1, void *reserved2, const BeltInput *input,
                                                         const char designation[TALVERO_DESIGNATION_LEN],
                                                         const char belt[TALVERO_BELT_DESCRIPTION_LEN],
                                                         void *reserved3, void *reserved4, void *reserved5,
                                                         double *code, BeltResult drives[TALVERO_BELT_RESULTS]);

/* catalogue and pictures */
TALVERO_API void TALVERO_CALL GET_PRODUCTS(char text[TALVERO_PRODUCTS_TEXT_LEN]);
TALVERO_API void TALVERO_CALL GET_ACCESSORY(const char designation[TALVERO_DESIGNATION_LEN], const int16_t *language,
                                            char text[TALVERO_ACCESSORY_TEXT_LEN]);
/* GET_PICTURE: the series picture (a Windows BMP of 1, 4, 8, 16, 24 or 32
 * bits per pixel) decoded into an image the library keeps; bitmap receives its
 * handle, never 0, or 0 when the file is missing, damaged or not supported, or
 * when TALVERO_MAX_PICTURES images are already held. The caller releases every
 * handle it receives with RELEASE_PICTURE. Handles may be used from any
 * thread.
 * On Windows the handle is a GDI bitmap (HBITMAP, loaded by LoadImage from the
 * file; a GDI handle fits in 32 bits in 64-bit processes too, sign-extended
 * back with LongToHandle), or 0 when the file is missing or the loader refuses
 * it. The caller owns it: DeleteObject or RELEASE_PICTURE releases it, and
 * GET_PICTURE_PIXELS reads any bitmap handle. */
TALVERO_API void TALVERO_CALL GET_PICTURE(const char designation[TALVERO_DESIGNATION_LEN], int32_t *bitmap);
/* GET_PICTURE_NAME: name receives the full path of the series picture file,
 * blank-padded; all blanks when there is no such file (or its path is longer
 * than the field). */
TALVERO_API void TALVERO_CALL GET_PICTURE_NAME(const char designation[TALVERO_DESIGNATION_LEN],
                                               char name[TALVERO_PICTURE_NAME_LEN]);
/* GET_PICTURE_PIXELS: width and height of the image of a handle (both 0 for a
 * handle not held). When capacity (in pixels) is at least width * height the
 * pixels are copied into pixels, rows top first, each 0xAARRGGBB with alpha
 * 255; otherwise pixels is not written, so a first call with capacity 0 asks
 * for the size. */
TALVERO_API void TALVERO_CALL GET_PICTURE_PIXELS(const int32_t *bitmap, int32_t *width, int32_t *height,
                                                 uint32_t *pixels, const int32_t *capacity);
/* RELEASE_PICTURE: forgets the image of a handle; an unknown handle is ignored. */
TALVERO_API void TALVERO_CALL RELEASE_PICTURE(const int32_t *bitmap);

/* energy: the ecodesign grade and the Fan Energy Index of a fan selected by
 * GET_CALCULATION_MULTIFANS or GET_CALCULATION_FANALONE. result: the fan's
 * FanResult (designation, record, flow, pressures, density, speeds, power);
 * outlet: 1 free outlet, 2 ducted, as in EngineDuty. The whole record
 * `figures` is written on every call (all zero but `code` when it is not 0). */
TALVERO_API void TALVERO_CALL GET_ENERGY_FIGURES(const FanResult *result, const int32_t *outlet,
                                                 EnergyFigures *figures);

#ifdef __cplusplus
} /* extern "C" */
#endif

/* ------------------------------------------------------------------------ */
/* Layout checks                                                            */
/* ------------------------------------------------------------------------ */

#ifdef __cplusplus
#define TALVERO_STATIC_ASSERT(cond, msg) static_assert(cond, msg)
#else
#define TALVERO_STATIC_ASSERT(cond, msg) _Static_assert(cond, msg)
#endif
#include <stddef.h>

TALVERO_STATIC_ASSERT(sizeof(EngineDuty) == 13 * 8, "EngineDuty is 13 doubles");
TALVERO_STATIC_ASSERT(offsetof(EngineDuty, power_correction) == 12 * 8, "EngineDuty power correction at 12");
TALVERO_STATIC_ASSERT(sizeof(FanResult) == 228, "FanResult is 228 bytes");
TALVERO_STATIC_ASSERT(offsetof(FanResult, status) == 18, "FanResult status");
TALVERO_STATIC_ASSERT(offsetof(FanResult, record) == 32, "FanResult record number");
TALVERO_STATIC_ASSERT(offsetof(FanResult, efficiency) == 36, "FanResult efficiency");
TALVERO_STATIC_ASSERT(offsetof(FanResult, motor_power) == 64, "FanResult motor power");
TALVERO_STATIC_ASSERT(offsetof(FanResult, outlet_velocity) == 72, "FanResult outlet velocity");
TALVERO_STATIC_ASSERT(offsetof(FanResult, density) == 84, "FanResult density");
TALVERO_STATIC_ASSERT(offsetof(FanResult, parameter32) == 108, "FanResult parameter 32");
TALVERO_STATIC_ASSERT(offsetof(FanResult, parameters) == 112, "FanResult parameters 0..8");
TALVERO_STATIC_ASSERT(offsetof(FanResult, outlet_lw) == 148, "FanResult outlet Lw");
TALVERO_STATIC_ASSERT(offsetof(FanResult, inlet_lw) == 184, "FanResult inlet Lw");
TALVERO_STATIC_ASSERT(offsetof(FanResult, parameter29) == 220, "FanResult parameter 29");
TALVERO_STATIC_ASSERT(offsetof(FanResult, parameter30) == 224, "FanResult parameter 30");
TALVERO_STATIC_ASSERT(sizeof(CurveRow) == 28, "CurveRow is 7 singles");
TALVERO_STATIC_ASSERT(sizeof(BeltInput) == 24 * 8, "BeltInput is 24 doubles");
TALVERO_STATIC_ASSERT(offsetof(BeltInput, motor_shaft) == 12 * 8, "BeltInput motor shaft at 12");
TALVERO_STATIC_ASSERT(offsetof(BeltInput, speed_change) == 20 * 8, "BeltInput speed change at 20");
TALVERO_STATIC_ASSERT(offsetof(BeltInput, belts) == 23 * 8, "BeltInput belts at 23");
TALVERO_STATIC_ASSERT(sizeof(BeltResult) == 124, "BeltResult is 124 bytes");
TALVERO_STATIC_ASSERT(offsetof(BeltResult, centre_distance) == 52, "BeltResult centre distance");
TALVERO_STATIC_ASSERT(offsetof(BeltResult, belt_speed) == 72, "BeltResult belt speed");
TALVERO_STATIC_ASSERT(offsetof(BeltResult, fan_shaft) == 88, "BeltResult fan shaft");
TALVERO_STATIC_ASSERT(offsetof(BeltResult, motor_exponent) == 120, "BeltResult motor exponent");

TALVERO_STATIC_ASSERT(sizeof(EnergyFigures) == 160, "EnergyFigures is 160 bytes");
TALVERO_STATIC_ASSERT(offsetof(EnergyFigures, bep_flow) == 40, "EnergyFigures doubles from 40");
TALVERO_STATIC_ASSERT(offsetof(EnergyFigures, duty_motor_efficiency) == 152, "EnergyFigures last double");

#endif /* TALVERO_TALVERO_H */
