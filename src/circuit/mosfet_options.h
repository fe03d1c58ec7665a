// The MOSFET Parameters form as plain data, with the form's defaults.
#pragma once

#include "base/extended.h"
#include "base/form_fields.h"

struct MosfetOptions {
    // "Cgs,Cgd": false "1,0", true "proportional to Gm"
    bool capacitancesProportional = fields::Capacitances.DefaultChoice().value != 0;
    Extended cgsPerGm = fields::CgsPerGm.value;  // "Cgs for Gm=1"
    Extended cgdPerGm = fields::CgdPerGm.value;  // "Cgd for Gm=1"
    // "Gds": false "as read", true "proportional to Gm"
    bool gdsProportional = fields::Gds.DefaultChoice().value != 0;
    Extended gdsPerGm = fields::GdsPerGm.value;  // "Gds for Gm=1"
};
