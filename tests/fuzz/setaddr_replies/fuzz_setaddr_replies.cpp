// The address utility's reply reader and its text checks on bytes from the
// fuzzer, through the in-memory line of its serial control. Input: an
// operation byte, a state byte, then the line's chunks (a length byte L and
// 1 + L % 64 bytes each).
#include "SetAddGui.h"
#include "UtilLib.h"

#include <QApplication>
#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdlib>

namespace {

struct Script {
    const uint8_t *data = nullptr;
    size_t size = 0;
    size_t at = 0;
};

Script script;
SetAddGui *gui = nullptr;

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

// The next chunk; once the script is spent the window is told to end, so
// that no wait of the reader runs out its time.
QByteArray NextChunk()
{
    if (script.at >= script.size) {
        gui->Ending = true;
        return QByteArray();
    }
    const size_t want = 1 + script.data[script.at++] % 64;
    const size_t n = std::min(want, script.size - script.at);
    const QByteArray chunk(reinterpret_cast<const char *>(script.data + script.at), static_cast<qsizetype>(n));
    script.at += n;
    if (chunk.isEmpty())
        gui->Ending = true;
    return chunk;
}

void Setup()
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "fuzz_setaddr_replies";
    static char *argv[] = {name, nullptr};
    new QApplication(argc, argv);
    gui = new SetAddGui(QStringList());
    gui->SkipDelays = true;
    gui->AnswerBox = [](const QString &) { return QMessageBox::Yes; };
    gui->EndProgram = [] {};
    gui->MSComm1.SetMemorySource(NextChunk);
}

void TextChecks(const QByteArray &bytes)
{
    const QString text = UtilLib::BytesToText(bytes);
    QString model, release, date;
    if (SetAddGui::SplitVersion(text, &model, &release, &date))
        Check(date.size() <= 5 && !model.contains(QLatin1Char(':')));
    SetAddGui::LeadingNumber(text);
    QString address;
    if (SetAddGui::NormaliseAddress(text, &address))
        Check(address.size() == 2);
    const QString printable = UtilLib::KeepPrintable(text);
    Check(printable.size() <= text.size());
    UtilLib::SerialFormatOk(printable.left(10));
    const int start = bytes.isEmpty() ? 0 : static_cast<uint8_t>(bytes[0]) - 8;
    const int count = bytes.size() > 1 ? static_cast<uint8_t>(bytes[1]) - 8 : 0;
    const QByteArray mid = UtilLib::MidBytes(bytes, start, count);
    Check(mid.size() <= bytes.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (!gui)
        Setup();
    if (size < 2)
        return 0;
    const uint8_t op = data[0];
    const uint8_t state = data[1];
    script = {};
    gui->MSComm1.Input();  // nothing left over from the last input
    script = {data + 2, size - 2, 0};

    gui->Ending = false;
    gui->ProbeOnline = state & 1;
    gui->BlockRead = state & 2;
    gui->SerialRetries = static_cast<short>((state >> 2) & 3);
    gui->ReplyText.clear();
    gui->ReplyBytes.clear();

    switch (op % 4) {
    case 0:
        gui->ReadReply();
        Check(gui->ReplyText.isEmpty());
        Check(gui->ReaderChoice == SetAddGui::kNoChoice || gui->ReaderChoice == 0 || gui->ReaderChoice == 1 ||
              gui->ReaderChoice == 3);
        break;
    case 1: {
        const short n = static_cast<short>(state >> 2);
        Check(gui->AtLeast(n) == gui->ReplyText.size());
        break;
    }
    case 2: {
        const short n = static_cast<short>(state) * 2;
        Check(gui->AtLeastArr(n) == gui->ReplyBytes.size() - 1);
        break;
    }
    default:
        TextChecks(QByteArray(reinterpret_cast<const char *>(data + 2), static_cast<qsizetype>(size - 2)));
        break;
    }
    return 0;
}
