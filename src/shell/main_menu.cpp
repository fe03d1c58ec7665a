// Dispatch of the main menu and the message-log menu.
#include "shell/main_menu.h"

#include <algorithm>
#include <cstdint>

#include "base/number_text.h"
#include "platform/memory_budget.h"
#include "shell/commands.h"
#include "shell/forms.h"
#include "shell/message_log.h"
#include "shell/program.h"
#include "ui/toolkit.h"

const char* const MainMenuEntries[15] = {
    "netlist",
    "analysis",
    "denominator",
    "numerator",
    "poles and zeros",
    "frequency response",
    "transient response",
    "messages",
    "informations",
    "directory",
    "mosfet parameters",
    "sensitivity",
    "back",
    "output spectrum",
    "quit",
};

namespace {

void Run(const Handler& handler, Widget& widget) {
    if (handler) handler(widget);
}

}  // namespace

void OpenNetlistChoice() {
    OpenWindow(*Forms().directory.window);
    OpenWindow(*Forms().netlistFile.window);
}

void ShowInformations() {
    WriteMessage(VersionText);
    WriteMessage("Z-domain analysis of switched-current filters");
    WriteMessage("Extended precision; Real mode");
    WriteMessage("Circuit analysis program with its own window toolkit,");
    WriteMessage("developed for the study of sampled-data filters.");
    // The count is a 32-bit integer: a larger budget shows as its largest value.
    const std::size_t freeBytes = std::min<std::size_t>(platform::FreeMemory(), INT32_MAX);
    WriteMessage("Free memory: " + IntToText(static_cast<long>(freeBytes)) + " bytes\n\r");
}

void OpenSensitivityForm() {
    const FormSet& forms = Forms();
    if (forms.analysis.sensitivityOutputNode->intValue != forms.numerator.outputNode->intValue) {
        WriteMessage("* Sensitivities not available for the current output node");
        return;
    }
    if (CurrentSamplingMode() == SamplingMode::None) {
        WriteMessage("* Sensitivity analysis for unsampled input not implemented");
        return;
    }
    OpenWindow(*forms.sensitivity.window);
}

void MainMenuChosen(Widget& menu) {
    FormSet& forms = Forms();
    switch (static_cast<MainMenuEntry>(menu.selected)) {
        case MainMenuEntry::Netlist:
            OpenNetlistChoice();
            break;
        case MainMenuEntry::Analysis:
            OpenWindow(*forms.analysis.window);
            break;
        case MainMenuEntry::Denominator:
            Run(ProgramCommands().listDenominator, menu);
            break;
        case MainMenuEntry::Numerator:
            OpenWindow(*forms.numerator.window);
            break;
        case MainMenuEntry::PolesAndZeros:
            OpenWindow(*forms.polesZeros.window);
            break;
        case MainMenuEntry::FrequencyResponse:
            OpenWindow(*forms.frequency.window);
            break;
        case MainMenuEntry::TransientResponse:
            OpenWindow(*forms.transient.window);
            break;
        case MainMenuEntry::Messages:
            OpenWindow(*Program().MessagesWindow);
            break;
        case MainMenuEntry::Informations:
            ShowInformations();
            break;
        case MainMenuEntry::Directory:
            OpenWindow(*forms.directory.window);
            break;
        case MainMenuEntry::MosfetParameters:
            OpenWindow(*forms.mosfet.window);
            break;
        case MainMenuEntry::Sensitivity:
            OpenSensitivityForm();
            break;
        case MainMenuEntry::Back:
            SendToBack();
            break;
        case MainMenuEntry::OutputSpectrum:
            OpenWindow(*forms.spectrum.window);
            break;
        case MainMenuEntry::Quit:
            Toolkit().QuitRequested = true;
            break;
    }
}

void MessageMenuChosen(Widget& menu) {
    if (menu.selected == 1) ClearTextLog(MessageLog());
    if (menu.selected == 2) Run(ProgramCommands().saveMessages, menu);
}
