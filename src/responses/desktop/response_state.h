// The desktop's response plots as at start-up: one reset for the frequency-response and
// transient plots, their extensions and the selection canvas's group letter.
#pragma once

void ResetResponseState();
