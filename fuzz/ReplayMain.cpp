// Runs a fuzz target over every file of its corpus folders (or over single files), as an ordinary test program. The
// run fails when an input breaks one of the framework's assertions or when an object is still alive at the end (the
// framework's leak report, which comes after main has returned): both are written to the error stream, which the
// program watches for them.

#include <juce_events/juce_events.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <streambuf>
#include <string>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);

namespace
{
/** Passes everything on to the stream's own buffer and counts the lines that report an assertion or a leak. */
class ReportWatcher final : public std::streambuf
{
public:
    explicit ReportWatcher (std::streambuf& target)
      : out (target)
    {
    }

    static bool isReport (const std::string& line)
    {
        return line.find ("JUCE Assertion failure") != std::string::npos
               || line.find ("Leaked objects detected") != std::string::npos;
    }

    std::atomic<int> reports { 0 };

protected:
    int overflow (int c) override
    {
        if (c == traits_type::eof())
            return traits_type::not_eof (c);
        watch (static_cast<char> (c));
        return out.sputc (static_cast<char> (c));
    }

    std::streamsize xsputn (const char* text, std::streamsize count) override
    {
        for (std::streamsize i = 0; i < count; ++i)
            watch (text[i]);
        return out.sputn (text, count);
    }

    int sync() override { return out.pubsync(); }

private:
    void watch (char c)
    {
        if (c != '\n')
        {
            line += c;
            return;
        }
        if (isReport (line))
            ++reports;
        line.clear();
    }

    std::streambuf& out;
    std::string line;
};

ReportWatcher& watcher()
{
    // Never deleted: the leak report is written while the process ends, after every object of main has gone.
    static auto* const instance = new ReportWatcher (*std::cerr.rdbuf());
    return *instance;
}

/** Runs after the framework's leak counters have reported (they are made after this is registered, on first use). */
void failOnReports()
{
    std::cerr.flush();
    if (watcher().reports.load() > 0)
    {
        std::fprintf (stderr, "%d assertion or leak report(s): the replay fails\n", watcher().reports.load());
        std::fflush (stderr);
        std::_Exit (1);
    }
}
} // namespace

int main (int argc, char** argv)
{
    std::cerr.rdbuf (&watcher());
    std::atexit (failOnReports);

    int runs = 0;
    for (int i = 1; i < argc; ++i)
    {
        const juce::File path (juce::File::getCurrentWorkingDirectory().getChildFile (argv[i]));
        juce::Array<juce::File> inputs;
        if (path.isDirectory())
            inputs = path.findChildFiles (juce::File::findFiles, true);
        else if (path.existsAsFile())
            inputs.add (path);
        else
        {
            std::fprintf (stderr, "No such corpus: %s\n", argv[i]);
            return 1;
        }

        for (const auto& input : inputs)
        {
            juce::MemoryBlock bytes;
            if (! input.loadFileAsData (bytes))
                return 1;
            const auto before = watcher().reports.load();
            LLVMFuzzerTestOneInput (static_cast<const uint8_t*> (bytes.getData()), bytes.getSize());
            std::cerr.flush();
            if (watcher().reports.load() != before)
                std::fprintf (stderr, "The input %s broke an assertion\n", input.getFullPathName().toRawUTF8());
            ++runs;
        }
    }

    // As an application ends: the managers the targets made go first, then the message manager.
    juce::DeletedAtShutdown::deleteAll();
    juce::MessageManager::deleteInstance();

    std::printf ("Replayed %d inputs\n", runs);
    return 0;
}
