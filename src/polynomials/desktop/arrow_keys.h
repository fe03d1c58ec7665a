// Scan codes of the arrow keys, which a plot canvas reads after a key event of code 0.
#pragma once

constexpr int ScanUp = 72;
constexpr int ScanLeft = 75;
constexpr int ScanRight = 77;
constexpr int ScanDown = 80;
