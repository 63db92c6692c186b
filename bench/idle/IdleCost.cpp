// The CPU time a program spends while nobody uses it. Starts the program (on the display in DISPLAY, with a scratch
// home folder of its own for each run, whose settings file names a workspace as a user's does after the first start;
// --first-start=1 leaves it empty, so the editor waits in its first start's workspace window), lets it settle, then reads the CPU time of the whole process and of each of
// its threads over a window and prints it per 10 s as a share of one core, with the threads' wake-ups (their
// voluntary context switches: a timer or a wait that ends) per second. CPU time, not wall-clock time: other work on
// the machine slows the program down but is not counted. Several runs give the median and the spread (lowest and
// highest). scripts/idle.sh runs it on the editor alone and on the end-to-end app with its virtual unit.
//   qe_idle_cost [--runs=N] [--settle=S] [--window=S] [--label=TEXT] [--first-start=1] -- program [arguments...]
// Threads of the same name are added up. Not run by CI.

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
namespace fs = std::filesystem;

struct ThreadSample
{
    std::string name;
    double cpuNs = 0.0;
    double wakeUps = 0.0;
};

struct Sample
{
    double processNs = 0.0; // every thread, including those that ended
    std::map<long, ThreadSample> threads;
};

std::string readFile (const fs::path& path)
{
    std::ifstream in (path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

/** The CPU time in ns from a schedstat file (its first field); 0 when there is none. */
double schedNs (const fs::path& path)
{
    double ns = 0.0;
    std::istringstream (readFile (path)) >> ns;
    return ns;
}

/** utime + stime of a stat file, in ns. */
double statNs (const fs::path& path)
{
    const auto text = readFile (path);
    const auto close = text.rfind (')');
    if (close == std::string::npos)
        return 0.0;
    std::istringstream fields (text.substr (close + 2));
    std::string field;
    double utime = 0.0, stime = 0.0;
    for (int i = 3; i <= 15 && fields >> field; ++i)
    {
        if (i == 14)
            utime = std::atof (field.c_str());
        if (i == 15)
            stime = std::atof (field.c_str());
    }
    return (utime + stime) * 1.0e9 / (double) sysconf (_SC_CLK_TCK);
}

double voluntarySwitches (const fs::path& status)
{
    std::istringstream lines (readFile (status));
    std::string line;
    while (std::getline (lines, line))
        if (line.rfind ("voluntary_ctxt_switches:", 0) == 0)
            return std::atof (line.substr (line.find (':') + 1).c_str());
    return 0.0;
}

Sample sample (pid_t pid)
{
    Sample s;
    const fs::path process = "/proc/" + std::to_string (pid);
    s.processNs = statNs (process / "stat");
    std::error_code error;
    for (const auto& task : fs::directory_iterator (process / "task", error))
    {
        ThreadSample t;
        t.name = readFile (task.path() / "comm");
        if (! t.name.empty() && t.name.back() == '\n')
            t.name.pop_back();
        t.cpuNs = schedNs (task.path() / "schedstat");
        if (! (t.cpuNs > 0.0))
            t.cpuNs = statNs (task.path() / "stat");
        t.wakeUps = voluntarySwitches (task.path() / "status");
        s.threads[std::atol (task.path().filename().c_str())] = t;
    }
    return s;
}

struct RunResult
{
    double processPercent = 0.0;
    std::map<std::string, std::pair<double, double>> threads; // name: percent of a core, wake-ups per second
};

bool processAlive (pid_t pid)
{
    int status = 0;
    return waitpid (pid, &status, WNOHANG) == 0;
}

void stopProcess (pid_t pid)
{
    kill (pid, SIGTERM);
    for (int i = 0; i < 300 && processAlive (pid); ++i)
        std::this_thread::sleep_for (std::chrono::milliseconds (10));
    if (processAlive (pid))
    {
        kill (pid, SIGKILL);
        waitpid (pid, nullptr, 0);
    }
}

/** Gives the scratch home the settings file a user has after the first start: one that names the workspace, so the
    editor opens its main window instead of waiting in the first start's workspace window. */
void writeSettingsNamingWorkspace (const fs::path& home)
{
    const auto folder = home / ".config" / "Corvane Audio" / "Qor-Edit";
    std::error_code error;
    fs::create_directories (folder, error);
    std::ofstream settings (folder / "Qor-Edit.settings");
    settings
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n  <VALUE name=\"defaultWorkspaceFolder\" val=\""
        << (home / "Documents" / "Corvane Audio" / "Workspace").string() << "\"/>\n</PROPERTIES>\n";
}

bool run (const std::vector<char*>& command, double settleS, double windowS, bool firstStart, RunResult& result)
{
    char pattern[] = "/tmp/qe_idle_home.XXXXXX";
    const char* home = mkdtemp (pattern);
    if (home == nullptr)
        return false;
    if (! firstStart)
        writeSettingsNamingWorkspace (home);

    const auto pid = fork();
    if (pid == 0)
    {
        setenv ("HOME", home, 1);
        const int devNull = open ("/dev/null", O_WRONLY);
        dup2 (devNull, STDOUT_FILENO);
        dup2 (devNull, STDERR_FILENO);
        execv (command[0], command.data());
        _exit (127);
    }

    auto ok = pid > 0;
    if (ok)
    {
        std::this_thread::sleep_for (std::chrono::duration<double> (settleS));
        ok = processAlive (pid);
    }
    if (ok)
    {
        const auto before = sample (pid);
        const auto start = std::chrono::steady_clock::now();
        std::this_thread::sleep_for (std::chrono::duration<double> (windowS));
        const auto after = sample (pid);
        const auto seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
        ok = processAlive (pid);

        const auto percentOfCore = [seconds] (double ns) { return ns / (seconds * 1.0e9) * 100.0; };
        result.processPercent = percentOfCore (after.processNs - before.processNs);
        for (const auto& [tid, thread] : after.threads)
        {
            const auto found = before.threads.find (tid);
            const auto cpu = thread.cpuNs - (found != before.threads.end() ? found->second.cpuNs : 0.0);
            const auto wakes = thread.wakeUps - (found != before.threads.end() ? found->second.wakeUps : 0.0);
            auto& entry = result.threads[thread.name];
            entry.first += percentOfCore (cpu);
            entry.second += wakes / seconds;
        }
    }
    if (pid > 0)
        stopProcess (pid);
    std::error_code error;
    fs::remove_all (home, error);
    return ok;
}

struct Spread
{
    double median = 0.0, low = 0.0, high = 0.0;
};

Spread spreadOf (std::vector<double> values)
{
    if (values.empty())
        return {};
    std::sort (values.begin(), values.end());
    const auto n = values.size();
    const auto median = n % 2 != 0 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
    return { median, values.front(), values.back() };
}

double option (int argc, char** argv, const char* name, double fallback)
{
    const auto prefix = std::string (name) + "=";
    for (int i = 1; i < argc && std::strcmp (argv[i], "--") != 0; ++i)
        if (std::string (argv[i]).rfind (prefix, 0) == 0)
            return std::atof (argv[i] + prefix.size());
    return fallback;
}

std::string textOption (int argc, char** argv, const char* name, const std::string& fallback)
{
    const auto prefix = std::string (name) + "=";
    for (int i = 1; i < argc && std::strcmp (argv[i], "--") != 0; ++i)
        if (std::string (argv[i]).rfind (prefix, 0) == 0)
            return argv[i] + prefix.size();
    return fallback;
}
} // namespace

int main (int argc, char** argv)
{
    std::vector<char*> command;
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp (argv[i], "--") == 0)
        {
            command.assign (argv + i + 1, argv + argc);
            break;
        }
    }
    if (command.empty())
    {
        std::fprintf (stderr,
                      "usage: qe_idle_cost [--runs=N] [--settle=S] [--window=S] [--label=TEXT] [--first-start=1] "
                      "-- program [arguments...]\n");
        return 2;
    }
    command.push_back (nullptr);

    const auto runs = std::max (1, (int) option (argc, argv, "--runs", 5));
    const auto settleS = option (argc, argv, "--settle", 25.0);
    const auto windowS = std::max (1.0, option (argc, argv, "--window", 20.0));
    const auto label = textOption (argc, argv, "--label", command[0]);
    const auto firstStart = option (argc, argv, "--first-start", 0.0) != 0.0;

    std::vector<double> process;
    std::map<std::string, std::vector<double>> threadPercent, threadWakes;
    for (int r = 0; r < runs; ++r)
    {
        RunResult result;
        if (! run (command, settleS, windowS, firstStart, result))
        {
            std::fprintf (stderr, "qe_idle_cost: %s did not keep running\n", command[0]);
            return 1;
        }
        process.push_back (result.processPercent);
        for (const auto& [name, figures] : result.threads)
        {
            threadPercent[name].push_back (figures.first);
            threadWakes[name].push_back (figures.second);
        }
        std::printf ("%s run %d: %.3f%% of a core (%.1f ms CPU per 10 s)\n", label.c_str(), r + 1,
                     result.processPercent, result.processPercent * 100.0);
        std::fflush (stdout);
    }

    const auto total = spreadOf (process);
    std::printf ("%s: CPU per 10 s idle, median of %d runs of %.0f s (lowest .. highest)\n", label.c_str(), runs,
                 windowS);
    std::printf ("  %-22s %8.1f ms  %6.3f%% of a core  (%.3f .. %.3f%%)\n", "whole process", total.median * 100.0,
                 total.median, total.low, total.high);
    for (const auto& [name, values] : threadPercent)
    {
        // A thread missing from some runs counts as idle there.
        auto all = values;
        all.resize ((size_t) runs, 0.0);
        auto wakes = threadWakes[name];
        wakes.resize ((size_t) runs, 0.0);
        const auto cpu = spreadOf (all);
        std::printf ("  %-22s %8.1f ms  %6.3f%% of a core  (%.3f .. %.3f%%)  %7.1f wake-ups/s\n", name.c_str(),
                     cpu.median * 100.0, cpu.median, cpu.low, cpu.high, spreadOf (wakes).median);
    }
    return 0;
}
