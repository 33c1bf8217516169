// Path codec: any byte string survives decoding and encoding unchanged.
//
// Invariants, for every input:
//  - encodePath(decodePath(bytes)) == bytes (the codec is lossless);
//  - decodedLength(bytes) and appendDecodedPath report the length that
//    decodePath produces, and appendDecodedPath appends exactly that text;
//  - toValidUtf8 of the decoded text is valid UTF-8;
//  - read as UTF-16 code units, any text encodes without fault, and a text
//    that is valid UTF-16 decodes back from its encoding unchanged.
// No crash, no sanitizer report.
#include "platform/path_codec.h"

#include <QString>
#include <QStringDecoder>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

bool isValidUtf8(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    return !decoder.hasError();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    const QString decoded = platform::decodePath(bytes);
    check(platform::encodePath(decoded) == bytes);
    check(platform::decodedLength(bytes) == decoded.size());

    QString appended = QStringLiteral("prefix/");
    check(platform::appendDecodedPath(appended, bytes) == decoded.size());
    check(appended == QStringLiteral("prefix/") + decoded);

    check(isValidUtf8(platform::toValidUtf8(decoded)));

    // The same bytes as UTF-16 code units, lone surrogates included.
    const QString units(reinterpret_cast<const QChar*>(data), qsizetype(size / 2));
    const std::string encoded = platform::encodePath(units);
    check(isValidUtf8(platform::toValidUtf8(units)));
    if (units.isValidUtf16())
        check(platform::decodePath(encoded) == units);
    return 0;
}
