// Netlist parsing: one pass over the text, element line by element line.
#include "circuit/netlist_parse.h"

#include <cstdint>
#include <initializer_list>
#include <utility>

#include "base/number_text.h"
#include "base/text_scanner.h"

namespace {

// Turns netlist text into the circuit model in one forward pass, collecting the lines to list and
// the failure that stops the read. Run reads the node count, then one element after another until
// the text ends, and finishes with the counts and the equation limit. The element readers take
// their fields from one shared scanner, add them to the listing line and check the nodes before
// storing or merging them. A false return travels up to Run, which stops. ReadHeader must come
// first, because it sets up the maps that switches and amplifiers merge. The functions at the end
// derive file and circuit names.
constexpr std::size_t MaxListingLength = 255;

// Holds references to the options, the model and the outcome, so all three must outlive the
// parser. It is built for a single Run.
class NetlistParser {
  public:
    NetlistParser(const std::string& text, int phaseCount, const MosfetOptions& options,
                  Netlist& netlist, ParseOutcome& outcome)
        : scanner_(text),
          phaseCount_(phaseCount),
          options_(options),
          netlist_(netlist),
          outcome_(outcome) {}

    void Run();

  private:
    bool ReadHeader();
    bool ReadElementLine();
    std::string ReadName();

    bool ReadNode(long& node);
    bool ReadValue(Extended& value);
    bool CheckElementField(ScanStatus status);
    bool CheckNodes(std::initializer_list<long> nodes);
    bool CheckNonZero(Extended value);
    bool Check(ModelStatus status);
    bool AddBranch(long a, long b);
    bool Fail(ParseFailure failure, const std::string& text);

    void Append(const std::string& text);
    void Message(const std::string& text) { outcome_.messages.push_back(text); }
    // The slot at elementCount, counted from 1. It belongs to the line being read only after
    // CountElement has succeeded for that line.
    Element& Current() { return netlist_.elements[netlist_.elementCount]; }
    Element& SetCurrent(ElementKind kind, const std::string& name, long a, long b, Extended value) {
        return SetCurrentElement(netlist_, kind, name, static_cast<int>(a), static_cast<int>(b),
                                 value);
    }

    bool ReadSource(const std::string& name);
    bool ReadAmplifier(const std::string& name, bool singleEnded);
    bool ReadMosfet(const std::string& name);
    bool ReadTwoTerminal(const std::string& name, ElementKind kind, const char* labelA,
                         const char* labelB, const char* labelValue);
    bool ReadTransconductor(const std::string& name);
    bool ReadSwitch();
    bool ReadOperationalAmplifier();
    void ReadComment();

    TextScanner scanner_;
    int phaseCount_;
    const MosfetOptions& options_;
    Netlist& netlist_;
    ParseOutcome& outcome_;
    // The line built up for the element being read. It becomes a message on success and also opens
    // the text of many fatal errors.
    std::string listing_;
    // True from the reading of the name until the element is complete; it tells Fail whether
    // listing_ describes an unfinished element.
    bool inElement_ = false;
};

std::string Node(long value, const char* label) {
    return IntToText(value) + label;
}
std::string Value(Extended value, const char* label) {
    return FormatReal(value) + label;
}

// Text beyond 255 characters is dropped: adding 10 characters to a line of 250 keeps the first 5,
// and later additions change nothing.
void NetlistParser::Append(const std::string& text) {
    listing_ += text;
    if (listing_.size() > MaxListingLength) listing_.resize(MaxListingLength);
}

// Records the failure together with the scanner's line at this moment. It returns false so that a
// reader can report and stop in one return statement.
bool NetlistParser::Fail(ParseFailure failure, const std::string& text) {
    outcome_.failure = failure;
    outcome_.failureText = text;
    if (inElement_) outcome_.listingLine = listing_;
    outcome_.failureLineNumber = scanner_.LineNumber();
    outcome_.failureLineText = scanner_.LineText();
    return false;
}

// Turns a refusal by a model function into a fatal failure, with the listing line passed on for
// the message text.
bool NetlistParser::Check(ModelStatus status) {
    if (status == ModelStatus::Ok) return true;
    return Fail(ParseFailure::Fatal, FailureText(status, listing_));
}

// The status of a number field of an element line.
bool NetlistParser::CheckElementField(ScanStatus status) {
    switch (status) {
        case ScanStatus::Ok:
            return true;
        case ScanStatus::Malformed:
            return Fail(ParseFailure::InvalidNumber, "");
        case ScanStatus::EndOfText:
            return Fail(ParseFailure::Fatal, listing_ + "Incomplete element");
    }
    return false;
}

// Only the number is read here; its range is left to CheckNodes, so that the listing can show the
// fields before a bad node is refused.
bool NetlistParser::ReadNode(long& node) {
    return CheckElementField(scanner_.ReadInteger(node));
}

bool NetlistParser::ReadValue(Extended& value) {
    return CheckElementField(scanner_.ReadReal(value));
}

// Nodes stay long up to this check, which therefore has to come before they are narrowed for the
// model. With 10 nodes, 0 and 10 pass, while -1 and 11 are refused.
bool NetlistParser::CheckNodes(std::initializer_list<long> nodes) {
    for (long node : nodes) {
        if (!NodeIsValid(netlist_, node))
            return Fail(ParseFailure::Fatal, listing_ + ": Invalid node");
    }
    return true;
}

// The value as stored: a tiny value that underflows to 0 has no reciprocal either.
bool NetlistParser::CheckNonZero(Extended value) {
    if (static_cast<double>(value) != 0) return true;
    return Fail(ParseFailure::Fatal, listing_ + ": Zero value");
}

// Up to the first space (consumed) or 5 characters, upper case; tabs and line ends are part
// of the name.
std::string NetlistParser::ReadName() {
    std::string name;
    // The length is tested before a character is taken, so a sixth character stays in the text for
    // the next field. "r12 1 0" gives "R12" and consumes the space; "RLOAD7" gives "RLOAD" and
    // leaves the 7.
    while (name.size() < MaxNameLength && !scanner_.AtEndOfText()) {
        char c = scanner_.ReadChar();
        if (c == ' ') break;
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        name += c;
    }
    return name;
}

bool NetlistParser::ReadHeader() {
    long nodeCount = 0;
    switch (scanner_.ReadInteger(nodeCount)) {
        case ScanStatus::Ok:
            break;
        case ScanStatus::Malformed:
            return Fail(ParseFailure::InvalidNumber, "");
        case ScanStatus::EndOfText:
            return Fail(ParseFailure::Fatal, "Number of nodes missing");
    }
    // The rest of the first line is ignored, so text may follow the node count.
    scanner_.SkipLine();
    // Listed before the limits are tested, so a refused count such as 201 still appears in the
    // messages.
    Message("Number of nodes: " + IntToText(nodeCount));
    if (nodeCount > MaxVariables) return Check(ModelStatus::TooManyVariables);
    if (nodeCount < 0) return Fail(ParseFailure::Fatal, "Invalid number of nodes");
    // The maps have rows for phases 1 to 16 only, so the count must be in range before they are
    // set up.
    if (phaseCount_ < 1 || phaseCount_ > MaxPhases)
        return Fail(ParseFailure::Fatal, "Invalid number of phases");
    InitialiseMaps(netlist_, static_cast<int>(nodeCount), phaseCount_);
    Message("Circuit description:");
    netlist_.elementCount = 0;
    return true;
}

bool NetlistParser::ReadElementLine() {
    // The element is counted before its kind is known. Switches, operational amplifiers and
    // comments store no element, so their readers take the count back with UncountElement.
    if (!Check(CountElement(netlist_))) return false;
    Current().name.clear();
    const std::string name = ReadName();
    listing_ = name + ": ";
    inElement_ = true;
    bool ok = true;
    // The first letter alone selects the reader, so "R1" and "RLOAD" are both resistors. For an
    // empty name, name[0] is the null character, which ends in the default case.
    switch (name[0]) {
        case 'V':
            ok = ReadSource(name);
            break;
        case 'E':
            ok = ReadAmplifier(name, false);
            break;
        case 'A':
            ok = ReadAmplifier(name, true);
            break;
        case 'M':
            ok = ReadMosfet(name);
            break;
        case 'R':
            ok = ReadTwoTerminal(name, ElementKind::Resistor, "(a),", "(b),", "(R)");
            break;
        case 'C':
            ok = ReadTwoTerminal(name, ElementKind::Capacitor, "(a),", "(b),", "(C)");
            break;
        case 'I':
            ok = ReadTwoTerminal(name, ElementKind::CurrentSource, "(i+),", "(i-),", "(Is)");
            break;
        case 'G':
            ok = ReadTransconductor(name);
            break;
        case 'S':
            ok = ReadSwitch();
            break;
        case 'O':
            ok = ReadOperationalAmplifier();
            break;
        case '*':
            ReadComment();
            break;
        default:
            return Fail(ParseFailure::Fatal, listing_ + " Unknown element");
    }
    if (!ok) return false;
    // Reached only when the whole element was accepted. After a failure the partial line is kept
    // in listingLine by Fail and is not added to the messages.
    inElement_ = false;
    Message(listing_);
    return true;
}

// The current element is a voltage-defined branch between a and b: it gets its branch variable.
bool NetlistParser::AddBranch(long a, long b) {
    std::int16_t variable = 0;
    // The variable is written to the current element, so both callers fill that element with
    // SetCurrent first.
    if (!Check(AddBranchVariable(netlist_, static_cast<int>(a), static_cast<int>(b), variable)))
        return false;
    Current().branchVariable = variable;
    return true;
}

bool NetlistParser::ReadSource(const std::string& name) {
    long a = 0, b = 0;
    Extended voltage = 0;
    if (!ReadNode(a) || !ReadNode(b) || !ReadValue(voltage)) return false;
    scanner_.SkipLine();
    Append(Node(a, "(v+),") + Node(b, "(v-),") + Value(voltage, "(Vs)"));
    if (!CheckNodes({a, b})) return false;
    SetCurrent(ElementKind::VoltageSource, name, a, b, voltage);
    return AddBranch(a, b);
}

// E lines: vo+, vo-, vi+, vi-, gain. A lines: vi-, vi+, vo, gain, with vo- at ground.
bool NetlistParser::ReadAmplifier(const std::string& name, bool singleEnded) {
    long outPlus = 0, outMinus = 0, inPlus = 0, inMinus = 0;
    Extended gain = 0;
    // outMinus keeps its 0 on an A line. "A1 2 3 4 100" gives vi- 2, vi+ 3, vo+ 4, vo- 0 and gain
    // 100, and is then listed in the order of an E line.
    bool read = singleEnded ? ReadNode(inMinus) && ReadNode(inPlus) && ReadNode(outPlus)
                            : ReadNode(outPlus) && ReadNode(outMinus) && ReadNode(inPlus) &&
                                  ReadNode(inMinus);
    if (!read || !ReadValue(gain)) return false;
    scanner_.SkipLine();
    Append(Node(outPlus, "(vo+),") + Node(outMinus, "(vo-),") + Node(inPlus, "(vi+),") +
           Node(inMinus, "(vi-),") + Value(gain, "(Av)"));
    if (!CheckNodes({outPlus, outMinus, inPlus, inMinus}) || !CheckNonZero(gain)) return false;
    Element& element = SetCurrent(ElementKind::VoltageAmplifier, name, outPlus, outMinus, gain);
    // Narrowing keeps the number, since CheckNodes has limited it to the node count, which is at
    // most 200.
    element.controlPlus = static_cast<std::int16_t>(inPlus);
    element.controlMinus = static_cast<std::int16_t>(inMinus);
    return AddBranch(outPlus, outMinus);
}

bool NetlistParser::ReadMosfet(const std::string& name) {
    long d = 0, g = 0, s = 0;
    Extended gm = 0, gds = 0;
    if (!ReadNode(d) || !ReadNode(g) || !ReadNode(s) || !ReadValue(gm) || !ReadValue(gds))
        return false;
    scanner_.SkipLine();
    // These values serve the listing alone. ExpandMosfet below is given gm and gds as read,
    // together with the same options.
    const MosfetValues values = EffectiveMosfetValues(gm, gds, options_);
    Append(Node(d, "(d),") + Node(g, "(g),") + Node(s, "(s),") + Value(gm, "(Gm)"));
    // Each optional value brings its own leading comma, because the "(Gm)" field before it ends
    // without one.
    if (values.gds != 0) Append("," + Value(values.gds, "(Gds)"));
    if (options_.capacitancesProportional) Append("," + Value(values.cgs, "(Cgs)"));
    if (values.addsCgd) Append("," + Value(values.cgd, "(Cgd)"));
    if (!CheckNodes({d, g, s})) return false;
    return Check(ExpandMosfet(netlist_, name, static_cast<int>(d), static_cast<int>(g),
                              static_cast<int>(s), gm, gds, options_));
}

// R, C and I lines: two nodes and a value, the rest of the line skipped.
bool NetlistParser::ReadTwoTerminal(const std::string& name, ElementKind kind, const char* labelA,
                                    const char* labelB, const char* labelValue) {
    long a = 0, b = 0;
    Extended value = 0;
    if (!ReadNode(a) || !ReadNode(b) || !ReadValue(value)) return false;
    scanner_.SkipLine();
    Append(Node(a, labelA) + Node(b, labelB) + Value(value, labelValue));
    if (!CheckNodes({a, b})) return false;
    // Only a resistance is refused at 0; a capacitor or a current source of 0 is accepted.
    if (kind == ElementKind::Resistor && !CheckNonZero(value)) return false;
    SetCurrent(kind, name, a, b, value);
    return true;
}

// The rest of a G line is read as the next element.
bool NetlistParser::ReadTransconductor(const std::string& name) {
    long outPlus = 0, outMinus = 0, controlPlus = 0, controlMinus = 0;
    Extended gm = 0;
    if (!ReadNode(outPlus) || !ReadNode(outMinus) || !ReadNode(controlPlus) ||
        !ReadNode(controlMinus) || !ReadValue(gm))
        return false;
    Append(Node(outPlus, "(i+),") + Node(outMinus, "(i-),") + Node(controlPlus, "(v+),") +
           Node(controlMinus, "(v-),") + Value(gm, "(Gm)"));
    if (!CheckNodes({outPlus, outMinus, controlPlus, controlMinus})) return false;
    Element& element = SetCurrent(ElementKind::Transconductor, name, outPlus, outMinus, gm);
    element.controlPlus = static_cast<std::int16_t>(controlPlus);
    element.controlMinus = static_cast<std::int16_t>(controlMinus);
    return true;
}

// A switch closes in each phase listed up to the end of its line; it adds no element.
bool NetlistParser::ReadSwitch() {
    long aRead = 0, bRead = 0;
    if (!ReadNode(aRead) || !ReadNode(bRead)) return false;
    Append(Node(aRead, "(a),") + Node(bRead, "(b)"));
    if (!CheckNodes({aRead, bRead})) return false;
    const int a = static_cast<int>(aRead), b = static_cast<int>(bRead);
    // Each listed phase joins the two nodes in both maps, giving one unknown and one summed
    // equation. "S1 3 5 1 3" joins nodes 3 and 5 in phases 1 and 3 and lowers equationCount by 2.
    // With no phase listed, nothing is merged.
    while (!scanner_.SeekEndOfLine()) {
        long phase = 0;
        // Here every status other than Ok counts as a malformed number, unlike in
        // CheckElementField, where the end of the text is a fatal error of its own.
        if (scanner_.ReadInteger(phase) != ScanStatus::Ok) {
            return Fail(ParseFailure::InvalidNumber, "");
        }
        // Added before the check, so that the message for an invalid phase shows the number
        // refused.
        Append("," + IntToText(phase));
        if (!PhaseIsValid(netlist_, phase)) {
            return Fail(ParseFailure::Fatal, listing_ + ": Invalid phase");
        }
        const int p = static_cast<int>(phase);
        if (!Check(MergeIndices(netlist_, netlist_.columnMap, a, b, p)) ||
            !Check(MergeIndices(netlist_, netlist_.rowMap, a, b, p)))
            return false;
        --netlist_.equationCount;
        netlist_.switches.push_back({static_cast<std::int16_t>(a), static_cast<std::int16_t>(b),
                                     static_cast<std::int16_t>(p)});
    }
    scanner_.SkipLine();
    UncountElement(netlist_);
    return true;
}

// A nullor in every phase: equal input voltages, the output node's equation discarded.
// The rest of the line is read as the next element.
bool NetlistParser::ReadOperationalAmplifier() {
    long aRead = 0, bRead = 0, cRead = 0;
    if (!ReadNode(aRead) || !ReadNode(bRead) || !ReadNode(cRead)) return false;
    Append(Node(aRead, "(-/+),") + Node(bRead, "(+/-),") + Node(cRead, "(vo)"));
    if (!CheckNodes({aRead, bRead, cRead})) return false;
    const int a = static_cast<int>(aRead), b = static_cast<int>(bRead);
    const int c = static_cast<int>(cRead);
    // Joining columns a and b makes the input voltages one unknown. Joining row c with 0 sends the
    // output's equation to the ground sink, as the output supplies whatever current the circuit
    // asks for. With 3 phases, equationCount drops by 3.
    for (int p = 1; p <= netlist_.phaseCount; ++p) {
        if (!Check(MergeIndices(netlist_, netlist_.columnMap, a, b, p)) ||
            !Check(MergeIndices(netlist_, netlist_.rowMap, 0, c, p)))
            return false;
        --netlist_.equationCount;
    }
    netlist_.nullors.push_back(
        {static_cast<std::int16_t>(a), static_cast<std::int16_t>(b), static_cast<std::int16_t>(c)});
    UncountElement(netlist_);
    return true;
}

// The comment text becomes the listing line; a longer line is cut, never read on.
void NetlistParser::ReadComment() {
    // Replaces the name and colon set by ReadElementLine: "* low pass" is listed as "low pass".
    // The assignment bypasses Append, so the length limit is passed to the scanner.
    listing_ = scanner_.ReadRestOfLine(MaxListingLength);
    scanner_.SkipLine();
    UncountElement(netlist_);
}

// An early return leaves listingComplete false, which tells the caller that the element lines were
// not all read.
void NetlistParser::Run() {
    if (!ReadHeader()) return;
    while (!scanner_.SeekEndOfText()) {
        if (!ReadElementLine()) return;
    }
    outcome_.listingComplete = true;
    // Has to be taken before the closing lines are added. Two header lines and 5 element lines
    // give 7, the index of the first closing line.
    outcome_.finishingFrom = outcome_.messages.size();
    SetSensitivityDefaults(netlist_);
    Message("Number of effective elements: " + IntToText(netlist_.elementCount));
    Message("Equations in the resulting system: " + IntToText(netlist_.equationCount));
    // Must come before FindChargeRows, because isChargeRow has room for equations 0 to 500 only.
    // The count is already listed, so the message that stops the read follows the number that
    // caused it.
    if (netlist_.equationCount > MaxEquations) {
        Fail(ParseFailure::Fatal, "The maximum number of equations is " + IntToText(MaxEquations));
        return;
    }
    Message("Number of variables: " + IntToText(netlist_.variableCount));
    const int introduced = FindChargeRows(netlist_);
    if (introduced != 0) {
        // With 4 phases the line ends in "z^(1/4)".
        Message("Introduced " + IntToText(introduced) + " extra zeros/poles at zero in z^(1/" +
                IntToText(netlist_.phaseCount) + ")");
    }
    Message("Maximum complexity order (in z): " + IntToText(netlist_.complexityOrder));
}

}  // namespace

ParseOutcome ParseNetlist(const std::string& text, int phaseCount, const MosfetOptions& options,
                          Netlist& netlist) {
    // The name is set by the caller before parsing, so it is carried across the reset. Everything
    // else from an earlier circuit, merged maps and switch lists included, is cleared.
    std::string circuitName = std::move(netlist.circuitName);
    netlist = Netlist{};
    netlist.circuitName = std::move(circuitName);
    ParseOutcome outcome;
    NetlistParser(text, phaseCount, options, netlist, outcome).Run();
    return outcome;
}

namespace {

// The index after the last separator of either kind: 4 for "lib/amp.net", 0 without a separator,
// and the length of the path when it ends in one.
std::size_t NamePartStart(const std::string& path) {
    std::size_t separator = path.find_last_of("/\\");
    return separator == std::string::npos ? 0 : separator + 1;
}

}  // namespace

std::string NetlistFileName(const std::string& entry) {
    std::string name = entry;
    // Searching from the name part keeps a dot in a directory from counting as an extension:
    // "v1.2/amp" becomes "v1.2/amp.net".
    if (name.find('.', NamePartStart(name)) == std::string::npos) name += ".net";
    // The cut follows the append, so an added extension counts towards the 60 characters; an entry
    // of up to 56 keeps all of ".net".
    if (name.size() > MaxFileNameLength) name.resize(MaxFileNameLength);
    return name;
}

std::string CircuitNameOf(const std::string& fileName) {
    // The first dot of the name part ends the name, so "lib/amp.v2.net" gives "lib/amp". Without a
    // dot, find returns npos and substr keeps the whole string.
    std::size_t dot = fileName.find('.', NamePartStart(fileName));
    return fileName.substr(0, dot);
}
