// The whole program's state as before start-up, for a fresh desktop in every test: the
// shell, each subsystem's desktop state and the report. The toolkit and the platform have
// resets of their own.
#pragma once

void ResetProgramState();
