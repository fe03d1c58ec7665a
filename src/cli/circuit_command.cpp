// info: the netlist as the desktop reads it.
#include "cli/commands.h"
#include "cli/pipeline.h"

namespace cli {

// Loads the circuit the arguments name and builds one of two documents from it. With --elements it
// is a table of the elements and returns early, without listing or counts; otherwise it is the
// reader's listing followed by a table of quantities.
Document RunInfo(const Arguments& args) {
    const bliv::Circuit circuit = LoadCircuit(args);
    const bliv::CircuitCounts c = circuit.counts();
    Document document;
    if (args.Has("elements")) {
        Describe(document, circuit, nullptr);
        const Netlist& netlist = circuit.netlist();
        Table elements{"elements", {"index", "name", "value"}, {}};
        // Elements are numbered from 1, so the bound is inclusive and slot 0 is not shown.
        for (int e = 1; e <= netlist.elementCount; ++e)
            elements.rows.push_back({e, netlist.elements[e].name, netlist.elements[e].value});
        document.tables.push_back(std::move(elements));
        return document;
    }
    document.text = circuit.listing();
    // Puts the listing before the counts in CSV; ToJson writes any non-empty text without looking
    // at this.
    document.textInCsv = true;
    Table counts{"counts", {"quantity", "value"}, {}};
    counts.rows = {
        {"nodes", c.nodes},
        {"phases", c.phases},
        {"variables", c.variables},
        {"equations", c.equations},
        {"elements", c.elements},
        {"charge_rows", c.chargeRows},
        {"complexity_order", c.complexityOrder},
        {"introduced_roots", c.introducedRoots},
        {"introduced_line", circuit.introducedLine()},
    };
    document.tables.push_back(std::move(counts));
    return document;
}

}  // namespace cli
