// The responses' entries of the program's command table.
#pragma once

// Fills plotFrequency, drawFrequency and frequencyEvent.
void RegisterResponseCommands();
