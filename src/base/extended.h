// The extended real of all intermediate arithmetic (80-bit on this machine).
#pragma once

using Extended = long double;
