// SPDX-License-Identifier: MIT
// The main window on hostile files and injected faults: a read that fails part-way, memory
// that cannot be had, a write that fails, files that are not files. Each shows a box, the
// rows stay the records, the window goes on working and no input is ever written.
#include "MainDialog.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <QAbstractItemModelTester>
#include <QLineEdit>
#include <QTreeView>
#include <QtTest>
#include <cerrno>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <system_error>
#include <utility>

#include "AllocationProbe.h"
#include "BadByteFile.h"
#include "FakePrompts.h"
#include "FifoWatchdog.h"
#include "FileFingerprint.h"
#include "FileSizeLimit.h"
#include "FrameExport.h"
#include "Id3Image.h"
#include "MainDialogAccess.h"
#include "ManyFramesTag.h"
#include "RealisticTag.h"
#include "TagReader.h"
#include "TempFile.h"
#include "TemplateFont.h"

using hostile::AllocationProbe;
using hostile::FileFingerprint;
using hostile::MakeRealisticTag;
using hostile::ManyFramesTag;
using hostile::RealisticTag;
using testsupport::Bytes;
using testsupport::Id3Image;
using testsupport::TempFolder;
using viewer::MainDialog;
using viewertest::FakePrompts;

namespace {

// The list holds the ID3v1 records first and the ID3v2 frames after them, so frame n of the tag
// stands in row kV1Records + n; initTestCase checks that this row is an APIC.
constexpr std::size_t kPictureRow = RealisticTag::kV1Records + 7;  // APIC, the eighth frame
constexpr std::size_t kPictureFields = 14;                         // its leading fields
constexpr std::size_t kLargeBody = 8 << 20;
// A probe with this limit refuses the 8 MiB body of LargeBodyImage, since 8,388,608 is more than
// 1,048,576.
constexpr std::size_t kRefuseAbove = 1 << 20;  // far below the large body, far above the rest

// The boxes' own texts, as the user sees them.
QString Status(int code) { return QStringLiteral("タグの読み込み時にエラーが発生しました(%1)。").arg(code); }
const QString kNoMemory = QStringLiteral("メモリが足りません");
const QString kCannotOpen = QStringLiteral("Error: File couldn't open!");
const QString kCannotWrite = QStringLiteral("Error: File couldn't write!");

QByteArray ToQByteArray(std::span<const std::uint8_t> bytes) {
  return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

// A file that cannot be opened gives a marker, not an empty array, so a missing export cannot pass
// for one that was meant to be empty.
QByteArray FileBytes(const std::string& path) {
  QFile file(QString::fromStdString(path));
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// A body whose every byte tells its place, so a shifted or mixed-up export shows.
Bytes Pattern(std::size_t size, unsigned step) {
  Bytes bytes(size);
  // The product alone would repeat every 256 bytes; i / 251 breaks that period. With step 7, byte
  // 0 is 0 and byte 256 is 1792 + 1, which is 1 in eight bits. The tests use step 7 for bodies and
  // 13 for old targets, so the two contents differ.
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * step + i / 251);
  return bytes;
}

// The file as cut short after length bytes.
Bytes FirstBytes(const Bytes& image, std::size_t length) {
  // The length must not exceed the image's size, or the end iterator would lie past the data.
  return Bytes(image.begin(), image.begin() + static_cast<std::ptrdiff_t>(length));
}

// One frame whose body is too large for the memory these tests allow.
Bytes LargeBodyImage() {
  return Id3Image().V2Header(3).Frame("TIT2", {0x00, 'B', 'i', 'g'}).Frame("PRIV", Pattern(kLargeBody, 7))
      .PadTo(kLargeBody + 1024);
}

std::string Describe(const FileFingerprint& print) {
  std::ostringstream text;
  text << print;
  return text.str();
}

enum class Hostile { Folder, Fifo, DevZero, SymlinkLoop, CutInPicture, CutBelowMinimum, ManyFrames };

}  // namespace

// QTest::addColumn and QFETCH carry the enum in a QVariant, which needs this declaration. It has
// to stand outside any namespace and before the first use of the type.
Q_DECLARE_METATYPE(Hostile)

class MainDialogHostileTest : public QObject {
  Q_OBJECT

 private:
  // Built once with the test object and shared by all tests. The End offsets of its frames place
  // the bad bytes and the cuts, so no test may change it.
  RealisticTag Tag = MakeRealisticTag();
  tagread::RecordList TagRecords;  // the tag as a reader without faults lists it
  // Three folders, so that Outputs->EntryCount() counts only what exports leave behind, not the
  // settings file or the inputs.
  std::unique_ptr<TempFolder> Scratch, Inputs, Outputs;
  std::unique_ptr<viewer::SettingsFile> Settings;
  std::unique_ptr<FakePrompts> Prompts;
  // The dialog is given *Settings and *Prompts when it is made: init creates both before it, and
  // cleanup frees them after it.
  std::unique_ptr<MainDialog> Dialog;
  // Checks the list's model for consistency as it changes and reports a violation as a failure of
  // the running test. It watches a model reached through the dialog, so it goes before the dialog
  // does.
  std::unique_ptr<QAbstractItemModelTester> ModelTester;
  std::string GoodPath;
  // Every input of the test with its fingerprint when it was made; none may change.
  std::vector<std::pair<std::string, FileFingerprint>> Watched;

  // Dereferences Dialog, so it and the helpers built on it work only between init and cleanup.
  viewer::MainDialogAccess Window() const { return viewer::MainDialogAccess(*Dialog); }

  int Rows() const { return Window().TagList()->model()->rowCount(); }
  // Reads through the view's model, not the records, so a comparison of the two can find a row
  // that has gone stale.
  QString Cell(int row, int column) const { return Window().TagList()->model()->index(row, column).data().toString(); }
  // Makes the row current, which is how OnOutput learns what to export; the selection has to come
  // before that call.
  void Select(std::size_t row) {
    Window().TagList()->setCurrentIndex(Window().TagList()->model()->index(static_cast<int>(row), 0));
  }

  // An input file, dated in the past: a write would set the time to now, which the file clock,
  // ticking in milliseconds, could not tell from the time the file was made.
  std::string MakeInput(const std::string& name, const Bytes& bytes) {
    const std::string path = Inputs->Write(name, bytes);
    const timespec past[2] = {{1000000000, 123456789}, {1000000000, 123456789}};
    // The time has to be set before Watch takes the fingerprint; the other way round, cleanup
    // would report every input as changed.
    utimensat(AT_FDCWD, path.c_str(), past, 0);
    Watch(path);
    return path;
  }
  // The fingerprint is taken at once, so the file must already be in its final state. For a folder
  // or a FIFO it covers size and time only.
  void Watch(const std::string& path) { Watched.emplace_back(path, FileFingerprint::Of(path)); }

  // A QtTest macro that fails in a helper returns from the helper alone. Callers go on after this
  // one, and ask QTest::currentTestFailed() where they must stop.
  void ExpectRowsAreRecords() {
    QCOMPARE(static_cast<std::size_t>(Rows()), Window().Records().size());
    for (std::size_t i = 0; i < Window().Records().size(); ++i) {
      const tagread::TagRecord& record = Window().Records()[i];
      const int row = static_cast<int>(i);
      // The order here is the order of the list's columns, 0 to 4; a column moved in the model has
      // to move here too.
      const std::string* fields[] = {&record.TagName, &record.TagID, &record.Size, &record.Encoding, &record.Attribute};
      for (int column = 0; column < 5; ++column) {
        if (Cell(row, column) != QString::fromStdString(*fields[column]))
          QFAIL(qPrintable(QStringLiteral("row %1 column %2 is not its record").arg(row).arg(column)));
      }
    }
  }

  // The records shown are the first ones of a read without faults, each whole.
  void ExpectRecordsBegin(const tagread::RecordList& whole, std::size_t first = 0) {
    // Keeps whole[first + i] inside the list. An empty list of records passes as well, so callers
    // check the number of rows on their own. With first = kV1Records the comparison starts at the
    // tag's first frame.
    QVERIFY(first + Window().Records().size() <= whole.size());
    for (std::size_t i = 0; i < Window().Records().size(); ++i) {
      const tagread::TagRecord& shown = Window().Records()[i];
      const tagread::TagRecord& read = whole[first + i];
      QVERIFY2(shown.TagName == read.TagName && shown.TagID == read.TagID && shown.Size == read.Size &&
                   shown.Encoding == read.Encoding && shown.Attribute == read.Attribute && shown.Data == read.Data,
               qPrintable(QStringLiteral("record %1 differs from a clean read").arg(i)));
    }
  }

  // Exports a frame row as the user would and checks that the file holds the rule's bytes.
  void ExpectExport(std::size_t row, const std::string& name) {
    const std::string target = Outputs->Join(name);
    // The count before the export is kept because earlier boxes may still be in the list; an
    // unchanged count afterwards means that this export showed none.
    const std::size_t boxes = Prompts->DebugMessages.size();
    Prompts->SaveAnswers = {target};
    Select(row);
    Dialog->OnOutput();
    QCOMPARE(Prompts->DebugMessages.size(), boxes);
    const tagread::TagRecord& record = Window().Records()[row];
    // The extension of the chosen name is passed to OutputBytes, so the same row may be expected
    // to give different bytes under .bin and under .jpg.
    QCOMPARE(FileBytes(target), ToQByteArray(tagread::OutputBytes(record, tagread::FileExtension(name))));
  }

  void ExpectEveryFrameRowExports() {
    for (std::size_t row = 0; row < Window().Records().size(); ++row) {
      if (!tagread::CanOutput(Window().Records()[row])) continue;
      ExpectExport(row, "row" + std::to_string(row) + ".bin");
      // Stops at the first row that fails; without this the loop would go on, since the failed
      // macro left only ExpectExport.
      if (QTest::currentTestFailed()) return;
    }
  }

  // After whatever went before: a good file lists all its rows, and its picture exports.
  void ExpectWindowWorks() {
    Prompts->Messages.clear();
    Prompts->DebugMessages.clear();
    // The hooks set by the tests capture their local variables by reference and may load another
    // file, so the hook is dropped before anything is loaded here.
    Prompts->WhileMessageShown = nullptr;
    // Puts the real opener back; a fault opener set by the test would otherwise stay in force for
    // this load and later ones.
    Window().SetOpener(tagread::OpenInputFile);
    Dialog->LoadFile(GoodPath);
    // The conditional keeps Messages[0] from being read on an empty list, whether or not the macro
    // evaluates its text when the check holds.
    QVERIFY2(Prompts->Messages.empty(), qPrintable(Prompts->Messages.empty() ? QString() : Prompts->Messages[0]));
    QCOMPARE(Window().PathEdit()->text(), QString::fromStdString(GoodPath));
    QCOMPARE(Window().Records().size(), TagRecords.size());
    ExpectRowsAreRecords();
    ExpectRecordsBegin(TagRecords);
    const std::string target = Outputs->Join("after.jpg");
    Prompts->SaveAnswers = {target};
    Select(kPictureRow);
    Dialog->OnOutput();
    QVERIFY(Prompts->DebugMessages.empty());
    const Bytes& body = TagRecords[kPictureRow].Data;
    // Saved as .jpg, the picture must be the body without its first 14 bytes. The expected bytes
    // are cut out here and not taken from OutputBytes, so a mistake in that rule would show.
    QCOMPARE(FileBytes(target), ToQByteArray(std::span(body).subspan(kPictureFields)));
  }

 private slots:
  // Runs once, before any init. It reads the tag with a plain TagReader into TagRecords, the
  // reference for the later comparisons, and checks the assumptions that the row constants rest
  // on.
  void initTestCase() {
    viewer::InstallTemplateFontSubstitutes();
    const TempFolder folder;
    tagread::TagReader().ReadTags(folder.Write("tag.mp3", Tag.Image), TagRecords);
    QCOMPARE(TagRecords.size(), RealisticTag::kV1Records + Tag.Frames.size());
    QCOMPARE(TagRecords[kPictureRow].TagID, std::string("APIC"));
  }

  // Runs before each test and each data row, so each starts with a fresh window, empty folders and
  // one watched good file.
  void init() {
    Scratch = std::make_unique<TempFolder>();
    Inputs = std::make_unique<TempFolder>();
    Outputs = std::make_unique<TempFolder>();
    Settings = std::make_unique<viewer::SettingsFile>(Scratch->Join("orvalis.ini"));
    Prompts = std::make_unique<FakePrompts>();
    Dialog = std::make_unique<MainDialog>(*Settings, *Prompts);
    ModelTester = std::make_unique<QAbstractItemModelTester>(Window().TagList()->model(),
                                                             QAbstractItemModelTester::FailureReportingMode::QtTest);
    GoodPath = MakeInput("good.mp3", Tag.Image);
  }

  // Whatever was loaded and exported, every input is as it was made.
  void cleanup() {
    // The tester and the dialog go first, so a write made while the window is torn down still
    // shows in the fingerprints taken below.
    ModelTester.reset();
    Dialog.reset();
    QString changed;
    // The exchange leaves Watched empty for the next test, whatever this one finds. The loop has
    // to run before Inputs is reset, while the files still exist.
    for (const auto& [path, before] : std::exchange(Watched, {})) {
      const FileFingerprint after = FileFingerprint::Of(path);
      if (after != before)
        changed += QString::fromStdString(path + " was " + Describe(before) + ", is " + Describe(after) + "\n");
    }
    Prompts.reset();
    Settings.reset();
    Outputs.reset();
    Inputs.reset();
    Scratch.reset();
    // Comes last because a failing QVERIFY2 returns at once and would skip the resets above.
    QVERIFY2(changed.isEmpty(), qPrintable(changed));
  }

  // A read that fails part-way

  void ReadFaultIsReportedAndTheRecordsBeforeItListed_data() {
    QTest::addColumn<qulonglong>("badByte");
    QTest::addColumn<int>("records");
    const std::vector<RealisticTag::Frame>& frames = Tag.Frames;
    constexpr int v1 = RealisticTag::kV1Records;
    // The ID3v1 block is read first, so a fault there leaves nothing.
    QTest::newRow("in the ID3v1 block") << qulonglong(Tag.Image.size() - 100) << 0;
    // The ID3v2 header takes bytes 0 to 9 and the first frame header 10 to 19, so offsets 5 and 14
    // fall inside them. The ID3v1 records are already read by then and stay.
    QTest::newRow("in the ID3v2 header") << qulonglong(5) << v1;
    QTest::newRow("in the first frame header") << qulonglong(14) << v1;
    QTest::newRow("in a small body") << qulonglong(frames[1].End - 2) << v1 + 1;
    // End is the offset just past a frame, so 700 bytes before it lies in the body of frame 7. The
    // seven frames before it, 0 to 6, are whole and keep their rows.
    QTest::newRow("in the picture's large body") << qulonglong(frames[7].End - 700) << v1 + 7;
    QTest::newRow("in the header after the last frame") << qulonglong(Tag.PaddingStart + 4) << v1 + 10;
  }
  void ReadFaultIsReportedAndTheRecordsBeforeItListed() {
    QFETCH(qulonglong, badByte);
    QFETCH(int, records);
    const std::string path = MakeInput("bad.mp3", Tag.Image);
    // Loaded through the real opener and leaving one row, so a row that survives from the earlier
    // file would upset the counts below.
    Dialog->LoadFile(MakeInput("previous.mp3", Id3Image().V2Header(3).Frame("TALB", {0x00, 'P'}).PadTo(600)));
    QCOMPARE(Rows(), 1);

    // While the box is open the list shows the records it holds, and no others.
    std::vector<std::pair<int, std::size_t>> duringBox;
    // Notes the row count and the record count at the moment the box is up, when the view could
    // still be out of step with the records.
    Prompts->WhileMessageShown = [&] { duringBox.emplace_back(Rows(), Window().Records().size()); };
    Window().SetOpener(testsupport::WithBadByte(path, badByte));
    Dialog->LoadFile(path);

    QCOMPARE(Prompts->Messages.size(), std::size_t{1});
    const QString message = Prompts->Messages[0];
    QVERIFY2(message.contains(QStringLiteral("read")), qPrintable(message));
    // The box must carry the system's own text for EIO, so that the user learns the cause and not
    // only that reading failed.
    QVERIFY2(message.contains(QString::fromStdString(std::generic_category().message(EIO))), qPrintable(message));
    QCOMPARE(duringBox.size(), std::size_t{1});
    QCOMPARE(static_cast<std::size_t>(duringBox[0].first), duringBox[0].second);
    QCOMPARE(Rows(), records);
    QCOMPARE(Window().PathEdit()->text(), QString::fromStdString(path));
    ExpectRowsAreRecords();
    ExpectRecordsBegin(TagRecords);
    ExpectEveryFrameRowExports();
    if (QTest::currentTestFailed()) return;
    ExpectWindowWorks();
  }

  // A second load while the fault's box is open: the path shown is that of the rows shown.
  void LoadDuringTheFaultBoxKeepsPathAndRowsTogether() {
    const std::string bad = MakeInput("bad.mp3", Tag.Image);
    const std::string other = MakeInput("other.mp3", Id3Image().V2Header(3).Frame("TALB", {0x00, 'O'}).PadTo(600));
    bool nested = false;
    Prompts->WhileMessageShown = [&] {
      // The nested load may itself show a box and call this hook again; the flag lets only the
      // first call load, which keeps the hook from recursing.
      if (std::exchange(nested, true)) return;
      Dialog->LoadFile(other);
    };
    Window().SetOpener(testsupport::WithBadByte(bad, Tag.Frames[7].End - 700));
    Dialog->LoadFile(bad);

    QVERIFY(nested);
    ExpectRowsAreRecords();
    QCOMPARE(Window().PathEdit()->text(), QString::fromStdString(Window().PathText()));
    // Either outcome is accepted: the nested load has taken over, with its single TALB row, or the
    // first file still stands with the records before its fault. A path from one with rows from
    // the other fails.
    if (Window().PathText() == other) {
      QCOMPARE(Window().Records().size(), std::size_t{1});
      QCOMPARE(Window().Records()[0].TagID, std::string("TALB"));
    } else {
      QCOMPARE(Window().PathText(), bad);
      QCOMPARE(Window().Records().size(), RealisticTag::kV1Records + 7);
      ExpectRecordsBegin(TagRecords);
    }
    ExpectWindowWorks();
  }

  // Memory that cannot be had

  void ExhaustedMemoryIsReportedAndNothingListed_data() {
    QTest::addColumn<bool>("largeBody");
    QTest::newRow("no memory for a large body") << true;
    QTest::newRow("no memory for the file's read buffer") << false;
  }
  void ExhaustedMemoryIsReportedAndNothingListed() {
    QFETCH(bool, largeBody);
    const std::string path = largeBody ? MakeInput("large.mp3", LargeBodyImage()) : MakeInput("tag.mp3", Tag.Image);
    // Fills the list first, so the zero rows expected below also show that the old rows are gone.
    Dialog->LoadFile(GoodPath);
    if (largeBody) {
      AllocationProbe probe(kRefuseAbove);
      Dialog->LoadFile(path);
      // Exactly one refusal shows that the load did meet the limit and did not go on to ask for
      // that much memory again.
      QCOMPARE(probe.Refused(), std::size_t{1});
    } else {
      // Here the opener raises the lack of memory during a read, so no probe is needed; the
      // position is the same one in the picture's body as in the read fault tests.
      Window().SetOpener(testsupport::WithBadByte(path, Tag.Frames[7].End - 700, testsupport::ReadFault::NoMemory));
      Dialog->LoadFile(path);
    }
    QCOMPARE(Prompts->Messages.size(), std::size_t{1});
    QVERIFY2(Prompts->Messages[0].contains(kNoMemory), qPrintable(Prompts->Messages[0]));
    // Unlike a read fault, which keeps the records before it, lack of memory leaves an empty list,
    // even though a TIT2 frame stands before the large body.
    QCOMPARE(Rows(), 0);
    QVERIFY(Window().Records().empty());
    QCOMPARE(Window().PathEdit()->text(), QString::fromStdString(path));
    ExpectWindowWorks();
  }

  // The body was read, but a second copy of it cannot be had while it is saved.
  void ExportWithoutMemoryForTheBodyIsReported() {
    const std::string path = MakeInput("large.mp3", LargeBodyImage());
    Dialog->LoadFile(path);
    QCOMPARE(Rows(), 2);
    const Bytes old = Pattern(3000, 13);
    const std::string target = Outputs->Write("private.bin", old);
    Prompts->SaveAnswers = {target};
    Select(1);
    QString escaped;
    {
      // The probe starts only after the load, which needs the 8 MiB itself, and ends with the
      // block, so the checks below run without a limit.
      AllocationProbe probe(kRefuseAbove);
      try {
        Dialog->OnOutput();
      } catch (const std::bad_alloc&) {
        // In the running program this leaves the event handler and ends the application.
        escaped = QStringLiteral("std::bad_alloc left OnOutput instead of reaching a box");
      }
    }
    QCOMPARE(FileBytes(target), ToQByteArray(old));
    // The one entry is the old target; a temporary file left behind would make it two.
    QCOMPARE(Outputs->EntryCount(), std::size_t{1});
    QVERIFY2(escaped.isEmpty(), qPrintable(escaped));
    QCOMPARE(Prompts->DebugMessages.size(), std::size_t{1});
    ExpectWindowWorks();
  }

  // A write that fails

  void FailedExportKeepsTheTargetAndLeavesNoTemporary_data() {
    QTest::addColumn<qlonglong>("limit");  // -1: no limit
    QTest::addColumn<bool>("oldTarget");
    QTest::addColumn<bool>("missingFolder");
    constexpr qlonglong body = 100000;
    QTest::newRow("nothing can be written, old target") << qlonglong(0) << true << false;
    QTest::newRow("full part-way, old target") << qlonglong(40000) << true << false;
    // The limit is 99,999 for a body of 100,000 bytes, so everything but the last byte fits. Only
    // a check that notices the final short write passes this row.
    QTest::newRow("full one byte short, old target") << body - 1 << true << false;
    QTest::newRow("full part-way, no target yet") << qlonglong(40000) << false << false;
    QTest::newRow("folder that does not exist") << qlonglong(-1) << false << true;
  }
  void FailedExportKeepsTheTargetAndLeavesNoTemporary() {
    QFETCH(qlonglong, limit);
    QFETCH(bool, oldTarget);
    QFETCH(bool, missingFolder);
    const Bytes body = Pattern(100000, 7);
    Dialog->LoadFile(MakeInput("private.mp3", Id3Image().V2Header(3).Frame("PRIV", body).PadTo(body.size() + 1024)));
    QCOMPARE(Rows(), 1);
    const Bytes old = Pattern(3000, 13);
    const std::string target = Outputs->Join(missingFolder ? "missing/private.bin" : "private.bin");
    if (oldTarget) Outputs->Write("private.bin", old);
    Prompts->SaveAnswers = {target};
    Select(0);
    {
      // The limit must cover OnOutput alone: it ends with the block, before the export is
      // repeated. For -1 the optional stays empty and nothing is limited.
      std::optional<testsupport::FileSizeLimit> full;
      if (limit >= 0) full.emplace(static_cast<rlim_t>(limit));
      Dialog->OnOutput();
    }

    QCOMPARE(Prompts->DebugMessages.size(), std::size_t{1});
    const QString message = Prompts->DebugMessages[0];
    // The open failure is compared whole, while the write failure is a fixed beginning followed by
    // more text that must name the target.
    if (missingFolder) {
      QCOMPARE(message, kCannotOpen);
    } else {
      QVERIFY2(message.startsWith(kCannotWrite), qPrintable(message));
      QVERIFY2(message.contains(QString::fromStdString(target)), qPrintable(message));
    }
    // Counts the old target if there was one; anything above that is a temporary file the failed
    // export left.
    QCOMPARE(Outputs->EntryCount(), oldTarget ? std::size_t{1} : std::size_t{0});
    if (oldTarget) QCOMPARE(FileBytes(target), ToQByteArray(old));
    QVERIFY(oldTarget || !std::filesystem::exists(target));

    // With room again, the same row saves whole over the same name.
    Prompts->DebugMessages.clear();
    const std::string again = Outputs->Join("private.bin");
    Prompts->SaveAnswers = {again};
    // No Select is needed, as a failed export must leave the current row in place. In the missing
    // folder case the name now lies directly in Outputs.
    Dialog->OnOutput();
    QVERIFY(Prompts->DebugMessages.empty());
    QCOMPARE(FileBytes(again), ToQByteArray(body));
    QCOMPARE(Outputs->EntryCount(), std::size_t{1});
    ExpectWindowWorks();
  }

  // Files that are no MP3 files, or not whole

  void HostileFileShowsItsStatusOrRows_data() {
    QTest::addColumn<Hostile>("kind");
    QTest::addColumn<int>("status");  // 0: no box
    QTest::addColumn<int>("rows");
    QTest::newRow("a folder") << Hostile::Folder << -1 << 0;
    QTest::newRow("a FIFO without a writer") << Hostile::Fifo << -1 << 0;
    QTest::newRow("/dev/zero") << Hostile::DevZero << -1 << 0;
    QTest::newRow("a symlink loop") << Hostile::SymlinkLoop << -1 << 0;
    QTest::newRow("cut inside the picture") << Hostile::CutInPicture << 0 << 7;  // the frames before it
    QTest::newRow("cut below 512 bytes") << Hostile::CutBelowMinimum << -2 << 0;
    QTest::newRow("100,000 frames") << Hostile::ManyFrames << 0 << int(ManyFramesTag::kFrames);
  }
  void HostileFileShowsItsStatusOrRows() {
    QFETCH(Hostile, kind);
    QFETCH(int, status);
    QFETCH(int, rows);
    // Lists the good file first, so that the cases with zero rows prove the list was cleared and
    // not just never filled.
    Dialog->LoadFile(GoodPath);
    std::string path = Inputs->Join("hostile.mp3");
    switch (kind) {
      case Hostile::Folder:
        std::filesystem::create_directory(path);
        Watch(path);
        break;
      case Hostile::Fifo:
        QCOMPARE(mkfifo(path.c_str(), 0600), 0);
        Watch(path);
        break;
      case Hostile::DevZero:
        // Not watched, unlike the other kinds that can be examined: it is a device of the system
        // and not an input made by the test.
        path = "/dev/zero";
        break;
      case Hostile::SymlinkLoop:
        // The links point at each other. The first can be made before its target exists, and a
        // loop has no file behind it to fingerprint.
        std::filesystem::create_symlink(Inputs->Join("loop.mp3"), path);
        std::filesystem::create_symlink(path, Inputs->Join("loop.mp3"));
        break;
      case Hostile::CutInPicture:
        // One byte short of the end of frame 7, the smallest cut that leaves the picture
        // incomplete; the seven frames before it stay whole.
        MakeInput("hostile.mp3", FirstBytes(Tag.Image, Tag.Frames[7].End - 1));
        break;
      case Hostile::CutBelowMinimum:
        // One byte under the 512 that a file needs to be read at all.
        MakeInput("hostile.mp3", FirstBytes(Tag.Image, 511));
        break;
      case Hostile::ManyFrames:
        MakeInput("hostile.mp3", ManyFramesTag::Image());
        break;
    }
    bool blocked = false;
    {
      std::optional<testsupport::FifoWatchdog> watchdog;
      // Opening a FIFO for reading normally waits until a writer opens it. The watchdog keeps the
      // test from hanging there, and Fired() is asked while it still exists.
      if (kind == Hostile::Fifo) watchdog.emplace(path);
      Dialog->LoadFile(path);
      blocked = watchdog && watchdog->Fired();
    }
    QVERIFY2(!blocked, "the load waited for a writer of the FIFO");

    QCOMPARE(Prompts->Messages.size(), status != 0 ? std::size_t{1} : std::size_t{0});
    // The fixed text, then the path and why.
    if (status != 0)
      QVERIFY2(Prompts->Messages[0].startsWith(Status(status) + QStringLiteral("\n\n") + QString::fromStdString(path) + ": "),
               qPrintable(Prompts->Messages[0]));
    QCOMPARE(Rows(), rows);
    QCOMPARE(Window().PathEdit()->text(), QString::fromStdString(path));
    ExpectRowsAreRecords();
    if (kind == Hostile::CutInPicture) {
      ExpectRecordsBegin(TagRecords, RealisticTag::kV1Records);  // no ID3v1 block in a cut file
      ExpectEveryFrameRowExports();
    }
    if (kind == Hostile::ManyFrames) {
      // The last frame is number 99,999, or 0x01869F, so its body is 00 01 86 9F and its ID is
      // ids[99999 % 5], the TXXX entry. A lost or repeated frame would put another number here.
      const std::uint32_t last = ManyFramesTag::kFrames - 1;
      QCOMPARE(Window().Records().back().TagID, ManyFramesTag::ID(last));
      QCOMPARE(Window().Records().back().Data, ManyFramesTag::Body(last));
      // Only the first and the last row are exported, since a file for each of 100,000 rows would
      // take far too long.
      ExpectExport(0, "first.bin");
      ExpectExport(Window().Records().size() - 1, "last.jpg");
    }
    if (QTest::currentTestFailed()) return;
    ExpectWindowWorks();
  }
};

// Makes the application object that widgets need, then runs the private slots in order, with init
// and cleanup around each test and each of its data rows.
QTEST_MAIN(MainDialogHostileTest)
#include "MainDialogHostileTest.moc"
