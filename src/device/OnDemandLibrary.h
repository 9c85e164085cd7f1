#pragma once

#include <QLibrary>
#include <QString>

// A C library opened the first time one of its functions is needed, so that a
// start which never needs it (the camera's decoder, the password verifier's
// hashing) does not map it and what it pulls in. Make one in a function-local
// static: it opens the library once, and the library stays open.
class OnDemandLibrary
{
public:
    // `name` as the linker knows it ("zbar" for libzbar.so.0), `version` its
    // soname's number ("0"). A library that cannot be opened is logged once.
    OnDemandLibrary(const QString &name, const QString &version);
    OnDemandLibrary(const OnDemandLibrary &) = delete;
    OnDemandLibrary &operator=(const OnDemandLibrary &) = delete;

    bool isLoaded() const { return m_library.isLoaded(); }

    // Tests: a library `name` made after this opens `file` instead (a path
    // that does not exist stands for a library missing here); an empty file
    // undoes it. made() says whether one was made already in this process.
    static void setFileForTesting(const QString &name, const QString &file);
    static bool made(const QString &name);

    // Sets `function` to the library's `symbol`; false (logged) when the
    // library or the symbol is missing.
    template <typename F>
    bool bind(F *&function, const char *symbol)
    {
        function = reinterpret_cast<F *>(resolve(symbol));
        return function != nullptr;
    }

private:
    QFunctionPointer resolve(const char *symbol);

    QLibrary m_library;
};
