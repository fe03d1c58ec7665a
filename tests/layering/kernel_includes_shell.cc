// An analysis kernel that reaches up into the desktop's forms: the build must refuse it.
#include "analysis/equations.h"
#include "shell/forms.h"
