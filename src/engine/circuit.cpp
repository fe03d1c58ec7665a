// Circuits: the netlist read and parsed into a value, and its sensitivity selection.
#include <cctype>

#include "base/read_file.h"
#include "circuit/netlist_parse.h"
#include "engine/engine.h"
#include "engine/fault_check.h"
#include "engine/option_range.h"
#include "responses/group_file.h"

namespace bliv {

namespace {

// Turns netlist text into a Circuit and derives changed circuits from it. Parsing fills a fresh
// netlist and throws on failure before a Circuit exists. The With... methods copy the netlist,
// change the copy and put it into a copy of the circuit, so whoever shares the old netlist sees no
// change. Elements are numbered from 1, which leaves 0 free to mean that none was found.
std::string Upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

Circuit ParseCircuit(const std::string& text, const ReadOptions& options, const std::string& name) {
    CheckField(fields::Phases, options.phases);
    auto netlist = std::make_shared<Netlist>();
    netlist->circuitName = CircuitNameOf(name);
    ParseOutcome outcome;
    {
        // The scope restores the caller's floating-point environment before the outcome is looked
        // at.
        FaultCheck check;
        outcome = ParseNetlist(text, options.phases, options.mosfet, *netlist);
        // Comes before the switch, so a floating-point fault during the parse is reported in
        // preference to a parse failure.
        check.Throw(name);
    }
    switch (outcome.failure) {
        case ParseFailure::None:
            break;
        case ParseFailure::InvalidNumber:
            throw Error(ErrorKind::Input, "Invalid numerical format", name,
                        outcome.failureLineNumber);
        case ParseFailure::Fatal:
            throw Error(ErrorKind::Fatal, outcome.failureText, name, outcome.failureLineNumber);
    }
    Circuit circuit;
    circuit.netlist_ = std::move(netlist);
    circuit.path_ = name;
    circuit.text_ = std::make_shared<const std::string>(text);
    circuit.readOptions_ = options;
    circuit.listing_ = outcome.messages;
    return circuit;
}

Circuit ReadCircuit(const std::string& path, const ReadOptions& options) {
    std::string text;
    if (const base::ReadStatus read = base::ReadTextFile(path, text); read != base::ReadStatus::Ok)
        throw Error(ErrorKind::Input, base::ReadFailureText(path, read), path);
    Circuit circuit = ParseCircuit(text, options, path);
    // Put in front because the parser's messages are already in the listing; a circuit parsed from
    // plain text lacks this line.
    circuit.listing_.insert(circuit.listing_.begin(), "Reading file " + path);
    return circuit;
}

const std::string& Circuit::text() const {
    // Static, so that the reference returned for a circuit without text stays valid.
    static const std::string none;
    return text_ ? *text_ : none;
}

// The line stands just before the last one, "Maximum complexity order (in z): "; a comment
// of the netlist may read the same.
std::string Circuit::introducedLine() const {
    // The size test also protects the index below: size() is unsigned, and size() - 2 would wrap
    // for a shorter listing.
    if (counts().introducedRoots == 0 || listing_.size() < 2) return {};
    return listing_[listing_.size() - 2];
}

CircuitCounts Circuit::counts() const {
    const Netlist& n = *netlist_;
    CircuitCounts c;
    c.nodes = n.nodeCount;
    c.phases = n.phaseCount;
    c.variables = n.variableCount;
    c.equations = n.equationCount;
    c.elements = n.elementCount;
    c.chargeRows = n.chargeRowCount;
    c.complexityOrder = n.complexityOrder;
    // The introduced roots fill the charge rows up to a multiple of the phases: 7 rows in 3 phases
    // leave a rest of 1 and give 2 roots, while 6 rows give 0. Without phases the rest is set to
    // 0, which avoids a division by zero.
    const int rest = n.phaseCount > 0 ? n.chargeRowCount % n.phaseCount : 0;
    c.introducedRoots = rest == 0 ? 0 : n.phaseCount - rest;
    return c;
}

namespace {

// The index 1..elementCount of the element of that name, 0 when none. The reader upper-cases
// what it reads, but a transistor's parts are named "Gm_M1", "CgsM1", ...: an exact match
// first, then any case.
int IndexIn(const Netlist& netlist, const std::string& name) {
    // Among equal names the lowest index wins, here and in the second pass.
    for (int e = 1; e <= netlist.elementCount; ++e)
        if (netlist.elements[e].name == name) return e;
    const std::string wanted = Upper(name);
    for (int e = 1; e <= netlist.elementCount; ++e)
        if (Upper(netlist.elements[e].name) == wanted) return e;
    return 0;
}

}  // namespace

std::optional<Element> Circuit::Find(const std::string& name) const {
    const int e = IndexOf(name);
    if (e == 0) return std::nullopt;
    return netlist_->elements[e];
}

int Circuit::IndexOf(const std::string& name) const {
    return IndexIn(*netlist_, name);
}

Circuit Circuit::WithSelection(const std::vector<SelectedElement>& selected) const {
    auto netlist = std::make_shared<Netlist>(*netlist_);
    // Clears the earlier selection first, so that exactly the listed elements end up selected; an
    // empty list selects none.
    for (int e = 1; e <= netlist->elementCount; ++e) {
        netlist->elements[e].inSensitivity = false;
        netlist->elements[e].group = '*';
    }
    // An error part way discards the copy and leaves this circuit as it was. An element listed
    // twice keeps the group of its last entry.
    for (const SelectedElement& s : selected) {
        if (!IsGroup(s.group))
            throw Error(ErrorKind::Range, std::string("Invalid group '") + s.group + "' for " +
                                              s.name + ": '*' or a..z");
        // Looked up in this circuit's netlist; the index holds for the copy, which has the same
        // elements in the same order.
        const int found = IndexOf(s.name);
        if (found == 0) throw Error(ErrorKind::Range, "Unknown element " + s.name, path_);
        Element& element = netlist->elements[found];
        element.inSensitivity = true;
        element.group = s.group;
    }
    Circuit result = *this;
    result.netlist_ = std::move(netlist);
    return result;
}

Circuit Circuit::WithGroupText(const std::string& text, const std::string& name) const {
    auto netlist = std::make_shared<Netlist>(*netlist_);
    // Works on the copy, so a mismatch found half way does not touch this circuit.
    if (!ApplyGroupFile(text, *netlist))
        throw Error(ErrorKind::Input, "The file " + name + " does not correspond to the netlist",
                    name);
    Circuit result = *this;
    result.netlist_ = std::move(netlist);
    return result;
}

Circuit Circuit::WithGroupFile(const std::string& path) const {
    std::string text;
    if (const base::ReadStatus read = base::ReadTextFile(path, text); read != base::ReadStatus::Ok)
        throw Error(ErrorKind::Input, base::ReadFailureText(path, read), path);
    return WithGroupText(text, path);
}

std::string Circuit::GroupFileText() const {
    return FormatGroupFile(*netlist_);
}

Circuit Circuit::WithScaledValues(const std::vector<double>& factors) const {
    auto netlist = std::make_shared<Netlist>(*netlist_);
    const std::size_t count = static_cast<std::size_t>(netlist->elementCount);
    if (factors.size() != count)
        throw Error(ErrorKind::Range, "Expected " + std::to_string(count) + " value factors, got " +
                                          std::to_string(factors.size()));
    // Factors count from 0 and elements from 1: factors {1, 2} leave element 1 alone and double
    // element 2.
    for (std::size_t e = 1; e <= count; ++e) netlist->elements[e].value *= factors[e - 1];
    Circuit result = *this;
    result.netlist_ = std::move(netlist);
    // Drops only the result's reference to the shared text; this circuit keeps its own.
    result.text_.reset();
    return result;
}

}  // namespace bliv
