#pragma once

// A shared library opened at run time, for libraries the editor needs only now and then (so that starting it does not
// load them and what they pull in) or that the framework has opened already. The declarations of the functions come
// from the library's headers; nothing of it is linked. A library opened here stays loaded to the end of the process:
// some (glib's type registrations among them) do not survive being unloaded. Any thread.

class RuntimeLibrary
{
public:
    /** Opens the library by its file name (a versioned soname); isOpen() tells whether it was found. */
    explicit RuntimeLibrary (const char* fileName);

    bool isOpen() const noexcept { return handle != nullptr; }

    /** Points function at the library's symbol of that name; false (and a null function) when there is none. */
    template <typename Function>
    bool find (const char* name, Function& function) const
    {
        function = reinterpret_cast<Function> (findSymbol (name));
        return function != nullptr;
    }

private:
    void* findSymbol (const char* name) const;

    void* handle = nullptr;
};
