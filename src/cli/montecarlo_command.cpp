// montecarlo: the tolerance study of the selected elements, on every core, with its
// statistics per frequency point and the yield against a gain mask.
#include <cstdio>
#include <functional>

#include "cli/commands.h"
#include "cli/csv_comments.h"
#include "cli/file_output.h"
#include "cli/montecarlo_options.h"
#include "cli/pipeline.h"
#include "cli/progress_bar.h"
#include "cli/progress_options.h"
#include "polynomials/numerator.h"

namespace cli {

namespace {

// Runs the tolerance study and turns its outcome into a document. MonteCarloDocument reads and
// checks the options, plans the study, runs the samples, combines them into statistics and
// describes the result as comment entries and tables; RunMonteCarlo is the same without a
// callback. Column names and cells are built by separate helpers that must keep the same order. A
// Ctrl+C ends the sampling early but not the steps after it, and this status then travels in the
// document, so that the caller can write the result before it exits.
constexpr int InterruptedStatus = 130;  // 128 + SIGINT, as a shell reports Ctrl+C

// "0.135", "50": the level as the column names show it.
std::string LevelText(double level) {
    char text[32];
    // %.10g drops trailing zeros, so a level of 50 gives the column gain_p50_db and 0.135 gives
    // gain_p0.135_db.
    std::snprintf(text, sizeof text, "%.10g", level);
    return text;
}

// Names one quantity's columns in the order in which AddCells fills them; a change to one needs
// the same change in the other. With "gain", "db" and the single level 50 they are gain_mean_db,
// gain_std_db, gain_p50_db, gain_min_db, gain_max_db, gain_band_db and gain_ratio, the last
// without a unit.
void AddColumns(Table& table, const char* quantity, const char* unit,
                const std::vector<double>& levels) {
    const std::string q = quantity, u = unit;
    for (const char* statistic : {"mean", "std"})
        table.columns.push_back(q + "_" + statistic + "_" + u);
    for (double level : levels) table.columns.push_back(q + "_p" + LevelText(level) + "_" + u);
    for (const char* statistic : {"min", "max", "band"})
        table.columns.push_back(q + "_" + statistic + "_" + u);
    table.columns.push_back(q + "_ratio");
}

// Adds the cells of frequency point p under the names of AddColumns. The percentiles are stored by
// level first and by point second, so each level gives one cell here; firstOrder goes under
// "band".
void AddCells(std::vector<Cell>& row, const bliv::CurveStatistics& c, std::size_t p) {
    row.emplace_back(c.mean[p]);
    row.emplace_back(c.standardDeviation[p]);
    for (const std::vector<double>& level : c.percentiles) row.emplace_back(level[p]);
    row.emplace_back(c.minimum[p]);
    row.emplace_back(c.maximum[p]);
    row.emplace_back(c.firstOrder[p]);
    row.emplace_back(c.ratio[p]);
}

// Each row holds the frequency and the two nominal values, then a block for gain and one for
// phase. A block has 6 columns plus one per percentile level, so five levels make 3 + 2 * 11 = 25
// columns. The cells line up only if both curves hold as many percentile vectors as
// percentileLevels has entries.
Table StatisticsTable(const bliv::MonteCarloResult& r) {
    Table table{"statistics", {"frequency", "gain_db", "phase_deg"}, {}};
    AddColumns(table, "gain", "db", r.percentileLevels);
    AddColumns(table, "phase", "deg", r.percentileLevels);
    for (std::size_t p = 0; p < r.frequency.size(); ++p) {
        std::vector<Cell> row{r.frequency[p], r.gainDb.nominal[p], r.phaseDegrees.nominal[p]};
        AddCells(row, r.gainDb, p);
        AddCells(row, r.phaseDegrees, p);
        table.rows.push_back(std::move(row));
    }
    return table;
}

// The stream seed as decimal text: a 64-bit unsigned value that JSON numbers do not hold.
Table WorstTable(const bliv::MaskYield& y) {
    Table table{"worst", {"rank", "index", "stream_seed", "margin_db", "frequency"}, {}};
    // Incremented before use, so the first sample listed has rank 1; the order is the one y.worst
    // already has.
    long rank = 0;
    for (const bliv::WorstSample& w : y.worst)
        table.rows.push_back(
            {++rank, w.index, std::to_string(w.streamSeed), w.marginDb, w.frequency});
    return table;
}

void DescribeStudy(Document& document, const bliv::MonteCarloOptions& o,
                   const bliv::MonteCarloResult& r) {
    document.about.emplace_back("unit", UnitText(o.sweep.unit));
    document.about.emplace_back("fs_hz", static_cast<double>(o.sweep.samplingFrequencyHz));
    document.about.emplace_back("sampling", SamplingText(o.sweep.sampling));
    const bool statistic = o.deviation.combination == Combination::Statistic;
    document.about.emplace_back("deviation", statistic ? "statistic" : "deterministic");
    document.about.emplace_back("variability", static_cast<double>(o.deviation.variability));
    // The distribution is named only where variates are drawn from it; a deterministic study has
    // no such entry.
    if (statistic)
        document.about.emplace_back(
            "distribution", o.distribution == bliv::Distribution::Normal ? "normal" : "uniform");
    document.about.emplace_back("seed", std::to_string(r.seed));
    document.about.emplace_back("samples", r.samples);
    // After an interrupted run "samples" is the smaller number: 400 of 1000 finished gives samples
    // 400, requested 1000 and complete "no".
    document.about.emplace_back("requested", r.requested);
    document.about.emplace_back("complete", r.complete ? "yes" : "no");
    // The entries below also read o.mask, so a result with a yield must come from options that
    // hold a mask.
    if (!r.yield) return;
    document.about.emplace_back("mask", o.mask->name);
    document.about.emplace_back("passed", r.yield->passed);
    document.about.emplace_back("yield", r.yield->yield);
    document.about.emplace_back("yield_lower95", r.yield->lower95);
    document.about.emplace_back("yield_upper95", r.yield->upper95);
}

// A CSV without comments holds one table: the worst samples then need a file of their own.
void CheckWorstFile(const Arguments& args, const std::string* worstFile) {
    // Both checks come before the netlist is loaded and any sample is run, so a wrong mix of
    // options costs no computing time.
    if (worstFile != nullptr && !args.Has("mask"))
        throw UsageError("--worst-file needs --mask: the worst samples are those of a mask");
    // JSON is exempt, since one document can hold both tables without a comment line between them.
    if (worstFile == nullptr && args.Has("mask") && !args.Has("json") &&
        CommentsOf(args) == Comments::Left)
        throw UsageError(
            "--no-comments leaves no line to mark the table of the worst samples: write it "
            "with --worst-file FILE");
}

// The table with the study's description, in the output's form.
void WriteWorstFile(const std::string& path, const Document& study, Table worst,
                    const Arguments& args) {
    // Only the description is copied from the study, not its tables, so the file holds the worst
    // samples alone. It follows --json and the comment options just as the main output does.
    Document document;
    document.about = study.about;
    document.tables.push_back(std::move(worst));
    WriteWholeFile(path, args.Has("json") ? ToJson(document) : ToCsv(document, CommentsOf(args)));
}

}  // namespace

Document MonteCarloDocument(const Arguments& args,
                            const std::function<void(StudyStage)>& entering) {
    // From the first check to the last line of the document a Ctrl+C only stops the samples:
    // whatever moment it comes at, the statistics of the samples finished are written.
    const InterruptCatcher catcher;
    // Calling an empty std::function throws, and RunMonteCarlo passes an empty one, hence the test
    // before each call.
    const auto enter = [&entering](StudyStage stage) {
        if (entering) entering(stage);
    };
    enter(StudyStage::Planning);
    const std::string* worstFile = args.Value("worst-file");
    CheckWorstFile(args, worstFile);
    const bool progressShown = ProgressShown(args);
    // The options are read before the circuit is loaded, so a usage error is reported ahead of any
    // error in the netlist.
    const bliv::MonteCarloOptions options = MonteCarloOptionsOf(args);
    bliv::MonteCarloRun run;
    run.threads = ThreadsOf(args);
    const bliv::Circuit circuit = SelectionOf(LoadCircuit(args), args);
    const bliv::MonteCarloPlan plan = bliv::PlanMonteCarlo(circuit, options);

    enter(StudyStage::Sampling);
    ProgressBar bar(progressShown);
    // Both callbacks are used during RunSamples; this one holds a reference to the bar, which
    // therefore has to be declared before that call and outlive it.
    run.progress.count = [&bar](long done, long total) { bar.Show(done, total); };
    run.progress.cancelled = [] { return InterruptCatcher::Interrupted(); };
    // One call covers the whole range from 0 to plan.samples. When the cancelled callback turns
    // true the partial holds fewer samples, and partial.count() tells how many.
    const bliv::MonteCarloPartial partial = bliv::RunSamples(plan, 0, plan.samples, run);

    enter(StudyStage::Combining);
    bar.Stage("combining the statistics of " + std::to_string(partial.count()) + " samples");
    // Takes the partial by pointer, so it must stay alive until this returns. It also runs after a
    // Ctrl+C, which is how the finished samples still get their statistics.
    const bliv::MonteCarloResult result = bliv::CombineSamples(plan, {&partial}, run.threads);
    bar.Finish();

    enter(StudyStage::Describing);
    Document document;
    Describe(document, circuit, nullptr);
    document.about.emplace_back(
        "function", NumeratorLabel(options.numerator, circuit.netlist().nodeCount) + "/D");
    // Has to precede the writing of the worst samples' file, which copies document.about as it
    // stands at that moment.
    DescribeStudy(document, options, result);
    document.tables.push_back(StatisticsTable(result));
    // With --worst-file the second table goes to its file here, before the caller has written the
    // statistics; otherwise it follows them in the same document.
    if (result.yield && worstFile != nullptr)
        WriteWorstFile(*worstFile, document, WorstTable(*result.yield), args);
    else if (result.yield)
        document.tables.push_back(WorstTable(*result.yield));
    // The signal may also arrive once sampling is over. The message then reads "all 1000 of 1000
    // samples" instead of, say, "the first 400 of 1000 samples", and the exit status is 130 in
    // both cases.
    if (InterruptCatcher::Interrupted()) {
        std::fprintf(stderr, "bliv-cli: interrupted: the statistics hold %s %ld of %ld samples\n",
                     result.complete ? "all" : "the first", result.samples, result.requested);
        document.exitStatus = InterruptedStatus;
    }
    return document;
}

Document RunMonteCarlo(const Arguments& args) {
    return MonteCarloDocument(args, {});
}

}  // namespace cli
