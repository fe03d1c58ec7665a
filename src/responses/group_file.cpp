// The group selection file's format.
#include "responses/group_file.h"

#include "base/text_scanner.h"

namespace {

// Turns each element's group letter, selection flag and name into a line of text and reads such
// lines back into a netlist. Lines and elements are paired by position from element 1, and the
// name only confirms the pairing, so writer and reader must walk the table in the same order.
constexpr std::size_t MaxLineLength = 255;

}  // namespace

bool IsGroup(char c) {
    return c == '*' || (c >= 'a' && c <= 'z');
}

std::string GroupFileName(const Netlist& circuit) {
    return circuit.circuitName + ".sgr";
}

std::string FormatGroupFile(const Netlist& circuit) {
    std::string text;
    for (int k = 1; k <= circuit.elementCount; ++k) {
        const Element& element = circuit.elements[k];
        text += element.group;
        text += element.inSensitivity ? '+' : '-';
        text += element.name;
        text += "\r\n";
    }
    return text;
}

bool ApplyGroupFile(const std::string& text, Netlist& circuit) {
    TextScanner scanner(text);
    for (int k = 1; k <= circuit.elementCount; ++k) {
        Element& element = circuit.elements[k];
        // A missing line, or one too short for a letter and a flag, matches no element.
        if (scanner.AtEndOfLine()) return false;
        const char group = scanner.ReadChar();
        if (scanner.AtEndOfLine()) return false;
        const char flag = scanner.ReadChar();
        const std::string name = scanner.ReadRestOfLine(MaxLineLength);
        scanner.SkipLine();
        element.inSensitivity = flag == '+';
        element.group = IsGroup(group) ? group : '*';
        // Elements after the failing one keep their earlier settings, so false means a partly
        // applied file, not an untouched circuit.
        if (!IsGroup(group) || name != element.name) return false;
    }
    return true;
}
