// The duty of the selection exports: conversion and checks, in the order the
// exports report them.
#pragma once

#include <string>

#include "selection/engine.hpp"
#include "talvero/talvero.h"

namespace talvero::selection {

struct DutyCheck {
    int code = 0;  // 0, 101 (unsupported option) or 102 (wrong input data)
    EngineInput input;
};

// Options are truncated toward zero, the other values taken in single
// precision. Value checks come first (flow, density, temperature, the pressure
// the option names), then the options. Values that are not finite numbers are
// wrong input data.
DutyCheck check_duty(const EngineDuty& duty, std::string name);

// The bodies of the three exports, returning their outcome codes.
// GET_CALCULATION_FANALONE: fills `output` (32 doubles, element 0 excepted)
// only on success.
int calculate_fan_alone(const EngineDuty& duty, const char* designation, double* output);
// GET_CALCULATION_MULTIFANS: writes at most 31 records, only on success.
int calculate_multifans(const EngineDuty& duty, const char* name, FanResult* results);
// GET_STANDARDS_FANALONE: 0 found (elements 1..13 written), 1 no archive, 2 no fan.
int standard_data(const char* designation, double* data);

}  // namespace talvero::selection
