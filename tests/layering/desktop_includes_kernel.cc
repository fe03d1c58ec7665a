// A desktop command may use the kernels and the shell below it.
#include "analysis/analysis_driver.h"
#include "shell/forms.h"
