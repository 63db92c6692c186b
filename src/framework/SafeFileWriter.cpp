#include "SafeFileWriter.h"

juce::Result SafeFileWriter::writeWith (const juce::File& target,
                                        const std::function<bool (juce::OutputStream&)>& writer)
{
    const auto failure = [&target] (const juce::String& why)
    { return juce::Result::fail ("Could not write " + target.getFullPathName() + ": " + why); };

    if (target == juce::File() || target.isDirectory())
        return failure ("not a file");

    if (! target.getParentDirectory().createDirectory())
        return failure ("the folder cannot be created");

    juce::TemporaryFile temp (target, juce::TemporaryFile::useHiddenFile);
    {
        juce::FileOutputStream out (temp.getFile());
        if (out.failedToOpen())
            return failure (out.getStatus().getErrorMessage());

        if (! writer (out))
            return failure ("the data could not be written");

        out.flush();
        if (out.getStatus().failed())
            return failure (out.getStatus().getErrorMessage());
    } // closed before the rename

    if (! temp.overwriteTargetFileWithTemporary())
        return failure ("the file could not be replaced");

    return juce::Result::ok();
}

juce::Result SafeFileWriter::write (const juce::File& target, const void* data, size_t numBytes)
{
    return writeWith (target, [data, numBytes] (juce::OutputStream& out)
                      { return numBytes == 0 || out.write (data, numBytes); });
}

juce::Result SafeFileWriter::writeText (const juce::File& target, const juce::String& text)
{
    return writeWith (target, [&text] (juce::OutputStream& out) { return out.writeText (text, false, false, nullptr); });
}
