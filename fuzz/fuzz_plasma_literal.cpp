// The JavaScript string literal that carries the picture into Plasma's
// desktop script: Qt's JavaScript engine, which Plasma's scripting runs on,
// evaluates it to exactly the text, and it is one literal that nothing in it
// can end early. The text is the input when it is UTF-8, and always the file
// URI the script really carries.
//
// Input: the text.
#include "fields.h"
#include "posix/wallpaper/desktops/literals.h"

#include <QCoreApplication>
#include <QJSEngine>

using fuzzing::Check;
using platform::posix::FileUri;
using platform::posix::JsStringLiteral;

namespace {

QJSEngine* engine = nullptr;

// Inside the quotes: every quote and backslash escaped, no line terminator.
bool IsOneLiteral(const std::string& literal)
{
    if (literal.size() < 2 || literal.front() != '"' || literal.back() != '"')
        return false;
    for (std::size_t i = 1; i + 1 < literal.size(); ++i) {
        const char c = literal[i];
        if (c == '"' || c == '\n' || c == '\r' || literal.compare(i, 3, "\xE2\x80\xA8") == 0
            || literal.compare(i, 3, "\xE2\x80\xA9") == 0)
            return false;
        if (c == '\\' && ++i + 1 == literal.size())
            return false;
    }
    return true;
}

void CheckLiteral(const QByteArray& text)
{
    const std::string literal = JsStringLiteral(text.toStdString());
    Check(IsOneLiteral(literal), "the literal can end early", literal);
    const QJSValue value = engine->evaluate(QString::fromUtf8(literal));
    Check(!value.isError() && value.isString(), "the literal is not a string", literal);
    Check(value.toString() == QString::fromUtf8(text), "the literal evaluates to another text", literal);
}

} // namespace

// Qt's JavaScript engine holds its objects from its own garbage-collected
// pages, which LeakSanitizer does not look through: everything it keeps
// would read as leaked.
extern "C" const char* __asan_default_options()
{
    return "detect_leaks=0";
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication application(*argc, *argv);
    static QJSEngine theEngine;
    engine = &theEngine;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray text(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    if (QString::fromUtf8(text).toUtf8() == text)
        CheckLiteral(text);
    CheckLiteral(QByteArray::fromStdString(FileUri("/" + text.toStdString())));
    return 0;
}
