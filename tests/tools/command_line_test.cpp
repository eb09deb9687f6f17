/*
 * Checks command-line parsing in process through ParseCommandLine, and the built program end to
 * end through the shell and through fork and exec. Parse puts a program name in front of each
 * case's arguments and captures both streams, so the cases can check the parsed render or server
 * options, the help text, and the exact one-line error with its exit code. The ProgramTest cases
 * run the binary at BW_TOOL_PATH with its output redirected into files of a temporary directory.
 * They check the exit status and the output, that a corrupt registry file is left as it was, and
 * what a run ended by SIGTERM leaves behind.
 */
#include "tool_test_support.h"

#include "tools/command_line.h"

#include <gtest/gtest.h>

#include <iterator>
#include <sstream>

#include <chrono>
#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace Norvane::Lumis::Scanning::Tool;

// Keeps both captured streams next to the result, so a case can check that help goes only to out
// and misuse only to err.
struct Parsed {
    CommandLine commandLine;
    std::string out;
    std::string err;
};

// The name goes in as argv[0] so the cases list only what a user types; argc counts it, so
// {"render"} gives argc 2.
Parsed Parse(std::vector<const char*> arguments) {
    arguments.insert(arguments.begin(), "beamweaver");
    std::ostringstream out, err;
    CommandLine commandLine =
        ParseCommandLine(static_cast<int>(arguments.size()), arguments.data(), out, err);
    return {commandLine, out.str(), err.str()};
}

// Options may come before or after the job, as "--opt value" or "--opt=value". The largest 64-bit
// unsigned value is accepted as a limit, and zero is too.
TEST(CommandLineTest, ReadsTheJobAndEveryOptionInEitherForm) {
    const Parsed parsed = Parse({"render", "--points", "p.csv", "job.json", "--stream=s.str", "--json",
                                 "--preview", "d.png", "--max-points", "18446744073709551615"});
    ASSERT_TRUE(parsed.commandLine.render);
    const RenderOptions& options = *parsed.commandLine.render;
    EXPECT_EQ(options.jobPath, "job.json");
    EXPECT_TRUE(options.json);
    EXPECT_EQ(options.pointsPath, "p.csv");
    EXPECT_EQ(options.streamPath, "s.str");
    EXPECT_EQ(options.previewPath, "d.png");
    EXPECT_EQ(options.maxPoints, 18446744073709551615u) << "2^64 - 1, the largest limit";
    EXPECT_EQ(Parse({"render", "--max-points=0"}).commandLine.render->maxPoints, 0u);
    const Parsed bare = Parse({"render"});
    ASSERT_TRUE(bare.commandLine.render);
    // Without arguments neither a job path nor --json is set, and the point limit falls back to
    // 500,000,000.
    EXPECT_FALSE(bare.commandLine.render->jobPath || bare.commandLine.render->json);
    EXPECT_EQ(bare.commandLine.render->maxPoints, 500'000'000u);
}

TEST(CommandLineTest, HelpAnswersForTheCommandItFollows) {
    struct Case {
        std::vector<const char*> arguments;
        std::vector<const char*> topics;
    };
    // The third case shows that -h still answers with render's help, with nothing on err, even
    // though an unknown option comes before it.
    const Case cases[] = {
        {{"--help"},
         {"beamweaver", "render", "register", "unregister", "classes", "beamweaver render --help"}},
        {{"render", "--help"}, {"beamweaver render", "--max-points N", "Job file:", "Exit status:"}},
        {{"render", "job.json", "--bogus", "-h"}, {"beamweaver render", "Job file:"}},
        {{"unregister", "--help"},
         {"beamweaver unregister", "--registry FILE", "BEAMWEAVER_REGISTRY", "Exit status:"}},
    };
    // Help leaves both commands unset, exits with kExitSuccess and writes only to out, where each
    // topic must appear.
    for (const Case& c : cases) {
        const Parsed help = Parse(c.arguments);
        EXPECT_FALSE(help.commandLine.render || help.commandLine.server);
        EXPECT_EQ(help.commandLine.exitCode, kExitSuccess);
        EXPECT_EQ(help.err, "");
        for (const char* topic : c.topics)
            EXPECT_NE(help.out.find(topic), std::string::npos) << c.arguments.front() << ": " << topic;
    }
}

TEST(CommandLineTest, EachRegistrationCommandNamesItsActionAndRegistry) {
    const Parsed classes = Parse({"classes"});
    ASSERT_TRUE(classes.commandLine.server);
    EXPECT_EQ(classes.commandLine.server->action, ServerAction::ListClasses);
    EXPECT_FALSE(classes.commandLine.server->registryPath);
    const Parsed unregister = Parse({"unregister", "--registry=r.json"});
    ASSERT_TRUE(unregister.commandLine.server);
    EXPECT_EQ(unregister.commandLine.server->action, ServerAction::Unregister);
    EXPECT_EQ(unregister.commandLine.server->registryPath, "r.json");
    EXPECT_EQ(Parse({"register", "--registry", "r.json"}).commandLine.server->action, ServerAction::Register);
}

TEST(CommandLineTest, MisuseExitsTwoWithOneLine) {
    struct Case {
        std::vector<const char*> arguments;
        std::string error;
    };
    const std::string see = " (see beamweaver render --help)\n";
    const std::string noCommand = "beamweaver: expected the command 'render', 'register', 'unregister' or "
                                  "'classes' (see beamweaver --help)\n";
    // Options before the command are refused as no command. A second word after the job counts as
    // a second job even when it is a command name. An empty value is refused whether it comes from
    // "=" or as a separate empty argument. 2^64 is refused in the same words as -1 and 1e9.
    const Case cases[] = {
        {{}, noCommand},
        {{"draw"}, noCommand},
        {{"--json", "render"}, noCommand},
        {{"render", "a.json", "register"},
         "beamweaver render: more than one job file: a.json and register" + see},
        {{"register", "--bogus"},
         "beamweaver register: unknown option --bogus (see beamweaver register --help)\n"},
        {{"classes", "extra"},
         "beamweaver classes: unexpected argument extra (see beamweaver classes --help)\n"},
        {{"unregister", "--registry"},
         "beamweaver unregister: --registry needs a file name (see beamweaver unregister --help)\n"},
        {{"register", "--registry=a", "--registry", "b"},
         "beamweaver register: --registry is given twice (see beamweaver register --help)\n"},
        {{"render", "--bogus"}, "beamweaver render: unknown option --bogus" + see},
        {{"render", "--points"}, "beamweaver render: --points needs a file name" + see},
        {{"render", "--stream="}, "beamweaver render: --stream needs a file name" + see},
        {{"render", "--stream", ""}, "beamweaver render: --stream needs a file name" + see},
        {{"render", ""}, "beamweaver render: JOB needs a file name" + see},
        {{"render", "--registry", "r.json"}, "beamweaver render: unknown option --registry" + see},
        {{"render", "--preview", "a.png", "--preview", "b.png"},
         "beamweaver render: --preview is given twice" + see},
        {{"render", "--max-points"}, "beamweaver render: --max-points needs a number of points" + see},
        {{"render", "--max-points", "5", "--max-points=6"},
         "beamweaver render: --max-points is given twice" + see},
        {{"render", "--max-points=-1"},
         "beamweaver render: --max-points needs a whole number of points, got \"-1\"" + see},
        {{"render", "--max-points", "1e9"},
         "beamweaver render: --max-points needs a whole number of points, got \"1e9\"" + see},
        {{"render", "--max-points", "18446744073709551616"},
         "beamweaver render: --max-points needs a whole number of points, got \"18446744073709551616\"" +
             see},
        {{"render", "a.json", "b.json"},
         "beamweaver render: more than one job file: a.json and b.json" + see},
    };
    // Each misuse leaves both commands unset, exits with kExitBadInput and writes exactly the
    // expected line to err.
    for (const Case& c : cases) {
        const Parsed parsed = Parse(c.arguments);
        EXPECT_FALSE(parsed.commandLine.render || parsed.commandLine.server);
        EXPECT_EQ(parsed.commandLine.exitCode, kExitBadInput);
        EXPECT_EQ(parsed.err, c.error);
    }
}

// Runs the built program as a user does: exit status, standard output and standard error.
std::tuple<int, std::string, std::string> RunProgram(const ToolTest::TemporaryDirectory& directory,
                                                     const std::string& arguments) {
    // The tool path and the redirect targets are quoted so that spaces in the temporary path
    // survive the shell. The arguments are not quoted, so callers quote any paths inside them.
    const std::string command = std::string("'") + BW_TOOL_PATH + "' " + arguments + " >'" +
                                directory / "stdout.txt" + "' 2>'" + directory / "stderr.txt" + "'";
    // std::system returns a wait status; a run that did not exit normally, for example one killed
    // by a signal, is reported as -1.
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ToolTest::ReadText(directory / "stdout.txt"),
            ToolTest::ReadText(directory / "stderr.txt")};
}

TEST(ProgramTest, ExitStatusAndOutputsOfTheBuiltProgram) {
    ToolTest::TemporaryDirectory directory;
    // Without a job file, render uses its built-in example.
    const auto [ok, report, noError] = RunProgram(directory, "render --json");
    ASSERT_EQ(ok, 0) << noError;
    // The built-in example is 1001 line points plus lead-in and post-blanking.
    EXPECT_GT(Json::parse(report)["point_count"].get<int>(), 1001);

    // A valid job whose class is not a pattern must fail with status 2 before any output file is
    // created.
    directory.Write("job.json", R"({"class": "CoordinateFloat", "X": 0.5})");
    const auto [bad, out, err] = RunProgram(directory, "render '" + directory / "job.json" + "' --points '" +
                                                           directory / "p.csv" + "'");
    EXPECT_EQ(bad, 2);
    EXPECT_EQ(out, "");
    EXPECT_EQ(err, "class: CoordinateFloat is not a pattern\n");
    EXPECT_FALSE(std::filesystem::exists(directory / "p.csv"));
    EXPECT_EQ(std::get<0>(RunProgram(directory, "render --bogus")), 2);
}

// register, classes and unregister on a fresh registry file: the classes read as registered in between,
// and a file that is not a registry is refused by every command and left as it is.
TEST(ProgramTest, RegistersListsAndUnregistersTheLibraryInTheRegistryGiven) {
    ToolTest::TemporaryDirectory directory;
    const std::string registry = directory / "registry.json";
    const std::string option = " --registry '" + registry + "'";
    const auto [registered, registerOut, registerErr] = RunProgram(directory, "register" + option);
    ASSERT_EQ(registered, 0) << registerErr;
    // rfind with position 0 tests whether the output starts with the prefix; the same idiom is
    // used below.
    EXPECT_EQ(registerOut.rfind("registered ", 0), 0u) << registerOut;
    EXPECT_NE(registerOut.find("libbeamweaver.so in " + registry + "\n"), std::string::npos) << registerOut;

    // The blank-separated fields of the listing's line for a class.
    const auto fieldsOf = [](const std::string& listing, const std::string& name) {
        // Scans the listing line by line and returns the whitespace-split fields of the first line
        // whose first word is the name, or an empty vector if there is none.
        std::istringstream lines(listing);
        std::vector<std::string> fields;
        for (std::string line; std::getline(lines, line);) {
            std::istringstream words(line);
            fields.assign(std::istream_iterator<std::string>(words), std::istream_iterator<std::string>());
            if (!fields.empty() && fields.front() == name)
                return fields;
        }
        return std::vector<std::string>{};
    };
    const auto [listed, listing, listErr] = RunProgram(directory, "classes" + option);
    ASSERT_EQ(listed, 0) << listErr;
    // The listing begins with a header line that starts with "class ".
    EXPECT_EQ(listing.rfind("class ", 0), 0u);
    // The last field reads "yes" while the class is registered; after unregister it reads "no", as
    // the check below shows.
    EXPECT_EQ(fieldsOf(listing, "PatternSpotList"),
              (std::vector<std::string>{"PatternSpotList", "Beamweaver.PatternSpotList",
                                        "{ED9518F1-113F-426E-9332-AFD1D099489A}", "Both", "yes"}));
    EXPECT_EQ(fieldsOf(listing, "PatternLine"),
              (std::vector<std::string>{"PatternLine", "Beamweaver.PatternLine",
                                        "{D62B8AB1-6877-4F6D-B8CD-EECEA2E937E1}", "Free", "yes"}));

    ASSERT_EQ(std::get<0>(RunProgram(directory, "unregister" + option)), 0);
    EXPECT_EQ(fieldsOf(std::get<1>(RunProgram(directory, "classes" + option)), "PatternLine").back(), "no");

    // Once the file holds text that is not a registry, each command must exit 2, print nothing on
    // stdout and leave the file byte for byte.
    directory.Write("registry.json", "not a registry");
    for (const char* command : {"register", "unregister", "classes"}) {
        const auto [status, out, err] = RunProgram(directory, command + option);
        EXPECT_EQ(status, 2) << command;
        EXPECT_EQ(out, "") << command;
        EXPECT_EQ(err.rfind(std::string(command) + ": registry file " + registry + " is corrupt (", 0), 0u)
            << err;
        EXPECT_EQ(ToolTest::ReadText(directory / "registry.json"), "not a registry");
    }
}

// True once the process holds a descriptor on a file in the directory other than the job.
bool HoldsAnOutputIn(pid_t process, const ToolTest::TemporaryDirectory& directory) {
    // The error_code overloads make a process whose /proc entry is gone yield no entries instead
    // of throwing, and an unreadable link yield an empty path.
    std::error_code error;
    for (const auto& entry :
         std::filesystem::directory_iterator("/proc/" + std::to_string(process) + "/fd", error)) {
        const std::string target = std::filesystem::read_symlink(entry.path(), error).string();
        // The trailing slash keeps a sibling directory that shares the prefix from matching. The
        // job is excluded because the run opens it only to read.
        if (target.rfind(directory.path + "/", 0) == 0 && target != directory / "job.json")
            return true;
    }
    return false;
}

// The CSV is complete and waits, unnamed, for the stream to a fifo that nobody reads; SIGTERM then ends
// the run, and neither a temporary nor a CSV may be left, nor the fifo replaced.
TEST(ProgramTest, ARunEndedBySigtermLeavesNoTemporaryFile) {
    ToolTest::TemporaryDirectory directory;
    directory.Write("job.json", ToolTest::SmallLineJob().dump());
    const std::string fifo = directory / "scan.fifo";
    // Opening a fifo for writing blocks until a reader opens it. The test never opens it, so the
    // run stalls at the stream.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string job = directory / "job.json";
    const std::string points = directory / "points.csv";
    // The child execs the tool directly, without a shell, so SIGTERM reaches the tool itself.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        execl(BW_TOOL_PATH, "beamweaver", "render", job.c_str(), "--points", points.c_str(), "--stream",
              fifo.c_str(), static_cast<char*>(nullptr));
        // Reached only if execl fails. _exit leaves the forked copy of the test process without
        // running its exit handlers.
        _exit(127);
    }
    int status = 0;
    pid_t ended = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    // Polls every 10 ms until the child holds an output file in the directory, ends on its own, or
    // two minutes pass. ended keeps the pid once waitpid reaps the child.
    while (!HoldsAnOutputIn(child, directory) && (ended = waitpid(child, &status, WNOHANG)) == 0 &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Zero means the child is still running, either holding its output or past the deadline, so it
    // is signalled and reaped. A child that ended by itself keeps the status from the WNOHANG
    // call.
    if (ended == 0) {
        kill(child, SIGTERM);
        ASSERT_EQ(waitpid(child, &status, 0), child);
    }
    // The tool must die from the signal, not catch it and exit with a status.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
    // Only the test's own two entries may remain: no temporary file and no points.csv.
    EXPECT_EQ(directory.Entries(), (std::vector<std::string>{"job.json", "scan.fifo"}));
    // The fifo must still be a fifo, not replaced by a regular file of the same name.
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
}

} // namespace
