// The whole command table: every subsystem fills its own entries.
#pragma once

void RegisterAllCommands();
