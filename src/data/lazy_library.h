#pragma once
// A shared library opened the first time one of its functions is needed, so
// that the program starts without loading what only some screens use (HTTP,
// print system, barcodes, workbooks, password hashing).
#include <QLibrary>
#include <QString>

class LazyLibrary {
public:
    // `soname` is the library's file name with its ABI version (libcurl.so.4).
    explicit LazyLibrary(const char *soname) : m_library(QString::fromLatin1(soname)) {}

    // Points `fn` at the library's function `symbol`; false (and error()
    // says why) when the library or the function cannot be found.
    template <class F>
    bool bind(F *&fn, const char *symbol)
    {
        fn = reinterpret_cast<F *>(resolve(symbol));
        return fn != nullptr;
    }
    // bind() for each function and symbol given in turn: F1, "f1", F2, "f2"...
    bool bindAll() { return true; }
    template <class F, class... Rest>
    bool bindAll(F *&fn, const char *symbol, Rest &&...rest)
    {
        return bind(fn, symbol) && bindAll(rest...);
    }
    QString error() const { return m_error; }

private:
    QFunctionPointer resolve(const char *symbol)
    {
        if (!m_library.isLoaded() && !m_library.load()) {
            m_error = m_library.errorString();
            return nullptr;
        }
        QFunctionPointer f = m_library.resolve(symbol);
        if (!f)
            m_error = m_library.errorString();
        return f;
    }

    QLibrary m_library;
    QString m_error;
};

// The functions of the library `soname`, bound once on first use: `bind`
// points the members of an Api (which has `ready` and `error`) at them and
// says whether all were found and the library is ready.
template <class Api, class Bind>
const Api &lazyApi(const char *soname, Bind bind)
{
    static const Api api = [&] {
        static LazyLibrary library(soname);
        Api a;
        a.ready = bind(library, a);
        a.error = library.error();
        return a;
    }();
    return api;
}
