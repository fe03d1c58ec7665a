// The group selection file: any text is applied to a real circuit without harm, and what is
// written then reads back as a match giving the same selection.
#include <memory>

#include "circuit/netlist_parse.h"
#include "fuzz_input.h"
#include "platform/files.h"
#include "responses/group_file.h"

namespace {

Netlist& Biquad() {
    static std::unique_ptr<Netlist> circuit = [] {
        auto netlist = std::make_unique<Netlist>();
        std::string text;
        platform::ReadWholeFile(BLIV_SOURCE_DIR "/examples/si_biquad.net", text);
        FUZZ_CHECK(ParseNetlist(text, 2, MosfetOptions{}, *netlist).failure == ParseFailure::None);
        return netlist;
    }();
    return *circuit;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Netlist& circuit = Biquad();
    ApplyGroupFile(Text(data, size), circuit);
    const std::string written = FormatGroupFile(circuit);
    std::vector<std::pair<char, bool>> selection;
    for (int k = 1; k <= circuit.elementCount; ++k) {
        const Element& e = circuit.elements[k];
        FUZZ_CHECK(e.group == '*' || (e.group >= 'a' && e.group <= 'z'));
        selection.emplace_back(e.group, e.inSensitivity);
    }
    FUZZ_CHECK(ApplyGroupFile(written, circuit));
    for (int k = 1; k <= circuit.elementCount; ++k) {
        const Element& e = circuit.elements[k];
        FUZZ_CHECK(selection[k - 1] == std::make_pair(e.group, e.inSensitivity));
    }
    FUZZ_CHECK(FormatGroupFile(circuit) == written);
    return 0;
}
