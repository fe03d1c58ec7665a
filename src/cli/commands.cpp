// The table of subcommands with their help texts.
#include "cli/commands.h"

#include "cli/csv_comments.h"
#include "cli/montecarlo_options.h"
#include "cli/noise_options.h"
#include "cli/progress_options.h"
#include "cli/result_output.h"

namespace cli {

namespace {

// Ties each subcommand's name to its help, its option groups and the function that computes its
// result. Commands() builds the table and FindCommand looks a name up in it, while ToolHelp and
// CommandHelp print from the same rows, so a new row reaches lookup and help together. A row's run
// function takes the parsed Arguments and returns a Document, which ToCsv or ToJson turns into
// text. Analysed is the list of groups that every row except info starts from, and With extends a
// copy of it for each command.
const std::vector<const OptionGroup*> Analysed = {&CircuitGroup, &AnalysisGroup, &SettlingGroup,
                                                  &NumeratorGroup};

// Builds a command's group list in the order its help prints it: the shared groups, the command's
// own, then CSV, output and general options. For poly, the 4 groups of Analysed, 2 of its own and
// the 3 closing ones make 9. The first parameter is taken by value, so each call extends its own
// copy and Analysed stays the same for the next row.
std::vector<const OptionGroup*> With(std::vector<const OptionGroup*> groups,
                                     std::initializer_list<const OptionGroup*> more) {
    // The initializer list lives only as long as the call, but what is copied out of it are
    // pointers to the group objects. Those objects are not owned by the list and must outlive the
    // table, as the groups defined at namespace scope do.
    groups.insert(groups.end(), more);
    // These three come last for every command built through With, so their sections close each
    // help text in the same order. The info row does not go through With and names them itself, so
    // a group added here for all commands has to be added to that row as well.
    groups.push_back(&CsvGroup);
    groups.push_back(&OutputGroup);
    groups.push_back(&GeneralGroup);
    return groups;
}

}  // namespace

// Returns the one table, built on the first call and kept until the program ends, so callers may
// hold references and pointers into it. The language makes that first construction safe when
// several threads call at once, and nothing changes the vector afterwards. The first call has to
// come after this file's namespace-scope objects are constructed, because the rows copy Analysed;
// an initializer of a global in another file could run before that.
const std::vector<Command>& Commands() {
    // Each row fills Command by position: name, summary, description, groups, run. The order of
    // the rows is the order in which ToolHelp lists the commands. A name may have at most 10
    // characters to keep a space before its summary there: montecarlo, with its indent of 2, takes
    // 12 of the 13 columns. A description has to end in a newline, since CommandHelp adds just one
    // more before the first group title to make the blank line. The info row lists its groups
    // directly because it takes neither AnalysisGroup nor NumeratorGroup.
    static const std::vector<Command> commands = {
        {"info",
         "the netlist as read: listing, counts, introduced roots",
         "Reads the netlist and prints the listing lines exactly as the desktop's message log\n"
         "shows them (\"Reading file ...\" to \"Maximum complexity order (in z): \"), then the\n"
         "table quantity,value: nodes, phases, variables, equations, elements, charge_rows,\n"
         "complexity_order, introduced_roots (extra roots at zero in z^(1/P)) and\n"
         "introduced_line (the \"Introduced ...\" line, empty when there is none).\n"
         "With --settling finite also settling_degree (the degree bound in z) and per phase k\n"
         "settling_finite_modes_phase_k, settling_conserved_phase_k and tau_max_phase_k\n"
         "(seconds) of the phase's network over Tph = 1/(P fs) with --ron.\n",
         {&CircuitGroup, &SettlingGroup, &ClockGroup, &ElementsGroup, &CsvGroup, &OutputGroup,
          &GeneralGroup},
         RunInfo},
        {"poly", "the denominator and a numerator, coefficient by coefficient",
         "Analyses the circuit and prints the denominator D and the chosen numerator as rows\n"
         "part,power_of_w,coefficient with w = z^(1/P): the denominator is monic in z (its\n"
         "powers of w are multiples of P); a global numerator is the transfer numerator in w;\n"
         "a partial one is listed as stored (none when it does not exist). The comment lines\n"
         "and the listing (with --listing alone) are the desktop's \"Denominator:\" and\n"
         "numerator listings, byte for byte. With --settling finite the comment line\n"
         "settling_degree gives the degree bound in z of the phase maps' system.\n",
         With(Analysed, {&ClockGroup, &ListingGroup}), RunPoly},
        {"roots", "poles and zeros with their natural frequency and Q",
         "Finds the roots of the denominator (kind pole) and of the numerator (kind zero) with\n"
         "the desktop's root finder; the convergence reports go to standard error. One row\n"
         "per root, in the listing's order: kind,index,re,im,magnitude,angle_deg,f0_hz,q,\n"
         "unit_distance. --plane w (the default) gives the roots w in the z^(1/P) plane where\n"
         "the desktop plots them, each root of D(z) P times; --plane z gives each root of D(z)\n"
         "once, and the zeros of a numerator that is c(z) z^(s/P): a partial numerator, or a\n"
         "global one whose powers of w are all s modulo P (any with P = 1). Their zeros in z\n"
         "are those of c(z); the factor z^(s/P), a delay of s phases, is no zero of z. A\n"
         "global numerator that mixes the powers of w has its zeros in w only: --plane z then\n"
         "lists the poles and notes why there are no zeros, as it notes \"No roots to\n"
         "compute\" for a zero numerator (the comment line zeros:).\n"
         "magnitude and angle_deg are those of the root (w or z). With z = w^P (or the root\n"
         "itself in z) and the mapping s = fs ln(z) (principal logarithm, fs = --fs):\n"
         "  f0_hz = |s| / (2 pi),   q = |s| / (-2 Re s),   unit_distance = 1 - |z|.\n"
         "q is the formula's value: 0.5 for a real z between 0 and 1, negative outside the\n"
         "unit circle; it is empty on the circle (|z| within P times --error-tol of 1, P\n"
         "being 1 with --plane z), where the formula has no finite value. f0_hz and q are\n"
         "both empty for a root at 0 and for z = 1 (within the same tolerance).\n"
         "--listing prints the desktop's root listings instead.\n",
         With(Analysed, {&RootGroup, &SamplingGroup, &ListingGroup, &ProgressGroup}), RunRoots},
        {"freq", "the frequency response: gain, phase, group delay",
         "Sweeps S + 1 frequencies from fmin to fmax as the desktop's \"Plot\" does and prints\n"
         "frequency,gain_db,phase_deg,delay_s,group_delay_s: the first four are the header\n"
         "and the numbers of the desktop's sweep table, delay_s its phase difference between\n"
         "neighbouring points (0 at the first). group_delay_s is the group delay -dphi/domega\n"
         "at each point itself, in seconds, from the derivatives of N and D and of the\n"
         "sampling correction (--sampling sh adds half a phase, 1/(2 P fs)); it is empty where\n"
         "the response or D is exactly 0. With --deviation also gain_dev_db,phase_dev_deg:\n"
         "the variability V times the gain and phase deviations of the selected elements (the\n"
         "band is gain_db -/+ gain_dev_db). Deviations need --sens-node equal to --node (its\n"
         "default), the normal network and a sampled input.\n",
         With(Analysed, {&SweepGroup, &SamplingGroup, &DeviationGroup, &SelectionGroup}), RunFreq},
        {"sens", "the sensitivities dlnT/dln(x) of the selected elements at one frequency",
         "Prints kind,name,group,re,im: one element row per selected element with\n"
         "dlnT(jw)/dln(x), one group row per lettered group with the sum of its members,\n"
         "and the deviation rows gain_db and phase_deg (V times the deviations, in re).\n"
         "--listing prints the lines of the desktop's listing instead.\n",
         With(Analysed, {&SensFrequencyGroup, &SamplingGroup, &SelectionGroup, &ListingGroup}),
         RunSens},
        {"spectrum", "the lines of the output spectrum of a sampled sinusoid",
         "Prints harmonic,sign,frequency,gain_db,phase_deg: the line at i fs' + s fin for every\n"
         "harmonic within fmin..fmax (fs' the sampling frequency in --unit).\n"
         "--listing prints the lines of the desktop's listing instead.\n",
         With(Analysed, {&SpectrumGroup, &SamplingGroup, &ListingGroup}), RunSpectrum},
        {"transient", "the transient response: time, input, output",
         "Simulates the output node's voltage phase step by phase step (a phase step lasts\n"
         "1/(P fs)) and prints time_s,input,output. A signal file holds pairs of time (s) and\n"
         "value; noise is uniform in -A..A from the generator seeded with --seed.\n",
         With(Analysed, {&TransientGroup, &SamplingGroup}), RunTransient},
        {"montecarlo", "Monte Carlo tolerance study: gain and phase statistics, mask yield",
         "Multiplies each selected element's value by (1 + delta) and analyses and sweeps the\n"
         "perturbed circuit in full for every sample, as freq sweeps (S + 1 points). Statistic:\n"
         "delta = sigma u, u a standard normal (or --distribution uniform, on -sqrt 3..sqrt 3);\n"
         "the elements of one lettered group share one u, '*' elements draw their own; sigma\n"
         "is V (--variability) or the element's --spread. Deterministic: one sample, every\n"
         "selected element at +sigma. Sample i of seed S draws the same numbers whatever the\n"
         "number of threads, so the output does not depend on --threads.\n"
         "One row per frequency: frequency, the nominal gain_db and phase_deg, then for gain\n"
         "(dB) and phase (degrees; within 180 of the nominal phase) the mean, std (n - 1),\n"
         "the percentiles p<L> (linear between order statistics), min, max, band (the\n"
         "first-order band: std of the linearised response, or its signed shift when\n"
         "deterministic) and ratio (std / band; deterministic: (mean - nominal) / band).\n"
         "With --mask: the comment lines passed, yield and its 95 % Wilson interval\n"
         "yield_lower95..yield_upper95, and a second table worst (after '# table: worst', or\n"
         "in the file of --worst-file): rank,index,stream_seed,margin_db,frequency of the\n"
         "samples of least margin inside the mask (negative: outside) -- index and\n"
         "stream_seed (the sample's std::mt19937_64 seed, as text) reproduce the part.\n"
         "A progress bar with samples per second and the time left goes to standard error\n"
         "when it is a terminal (or with --progress; never with --quiet). Ctrl+C stops the\n"
         "study: the statistics of the samples finished so far are written (complete: no,\n"
         "samples < requested), a note goes to standard error and the exit status is 130.\n",
         With(Analysed, {&SweepGroup, &SamplingGroup, &SelectionGroup, &MonteCarloGroup, &RunGroup,
                         &ProgressGroup}),
         RunMonteCarlo},
        {"noise", "thermal and switch noise: PSD, integrated rms, contributions", NoiseHelp,
         With(Analysed, {&SweepGroup, &SamplingGroup, &NoiseGroup}), RunNoise},
    };
    return commands;
}

// Looks a subcommand up by its exact name: case counts and abbreviations do not match, so "Freq"
// and "fre" both give a null pointer. The caller has to test for null before using the result. A
// pointer that is found refers into the static table, so it stays valid and must not be deleted.
const Command* FindCommand(const std::string& name) {
    // A linear search is enough for a table this short. The comparison is between a std::string
    // and a C string, so it compares the characters and not the addresses. Names have to be
    // unique, as the first match wins and a later row of the same name would be listed in the help
    // but not found here.
    for (const Command& command : Commands())
        if (name == command.name) return &command;
    return nullptr;
}

}  // namespace cli
