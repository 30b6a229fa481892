// SPDX-License-Identifier: MIT
#include "HexView.h"

#include <QClipboard>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <climits>

namespace viewer {
namespace {

// Eight hex digits reach offset FFFFFFFF; OffsetDigits widens the column for longer data.
constexpr int kMinOffsetDigits = 8;
constexpr char kHexDigits[] = "0123456789ABCDEF";

// Each byte gives exactly one ASCII character, which keeps the text column aligned and the index
// into Glyphs below 128.
char Printable(std::uint8_t byte) { return byte >= 0x20 && byte < 0x7F ? static_cast<char>(byte) : '.'; }

}  // namespace

HexView::HexView(QWidget* parent) : QAbstractScrollArea(parent) {
  setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  const QFontMetrics metrics(font());
  CharWidth = metrics.horizontalAdvance(QLatin1Char('0'));
  LineHeight = metrics.height();
  Ascent = metrics.ascent();
  RawFont = QRawFont::fromFont(font());
  QString printable;
  for (char c = 0x20; c < 0x7F; ++c) printable += QLatin1Char(c);
  // Glyph i belongs to the character 0x20 + i, as the string holds the printable characters in
  // order of code. The loop's second bound keeps the writes within those codes.
  const QList<quint32> glyphs = RawFont.glyphIndexesForString(printable);
  for (qsizetype i = 0; i < glyphs.size() && i < 0x7F - 0x20; ++i) Glyphs[static_cast<std::size_t>(0x20 + i)] = glyphs[i];
  setFocusPolicy(Qt::StrongFocus);
  viewport()->setBackgroundRole(QPalette::Base);
  viewport()->setAutoFillBackground(true);
  UpdateScrollBars();
}

void HexView::SetBytes(std::span<const std::uint8_t> bytes) {
  Bytes = bytes;
  // The old mark and cursor are offsets into the previous bytes and could lie past the end of the
  // new ones, so they go before anything is painted.
  HighlightStart = HighlightEnd = 0;
  CursorOffset = 0;
  UpdateScrollBars();
  verticalScrollBar()->setValue(0);
  horizontalScrollBar()->setValue(0);
  viewport()->update();
}

// Rounds up, so a short last line counts: 17 bytes make 2 lines, no bytes make 0.
std::uint64_t HexView::LineCount() const { return (Bytes.size() + kBytesPerLine - 1) / kBytesPerLine; }

// Counts whole lines only, and at least one, so that paging still moves in a very low viewport.
int HexView::VisibleLineCount() const { return std::max(1, viewport()->height() / std::max(1, LineHeight)); }

std::uint64_t HexView::TopLine() const {
  const std::uint64_t lines = LineCount();
  const std::uint64_t visible = static_cast<std::uint64_t>(VisibleLineCount());
  const std::uint64_t last = lines > visible ? lines - visible : 0;
  return std::min(static_cast<std::uint64_t>(verticalScrollBar()->value()) * LinesPerUnit, last);
}

void HexView::ScrollToLine(std::uint64_t line) {
  verticalScrollBar()->setValue(static_cast<int>(std::min<std::uint64_t>(line / LinesPerUnit, INT_MAX)));
}

void HexView::Highlight(std::uint64_t offset, std::uint64_t length) {
  HighlightStart = std::min<std::uint64_t>(offset, Bytes.size());
  // The length is bounded by what is left after the start, so a huge length can't overflow the
  // sum. In 100 bytes, offset 90 and length 50 mark [90, 100); an offset of 200 marks nothing.
  HighlightEnd = HighlightStart + std::min<std::uint64_t>(length, Bytes.size() - HighlightStart);
  const std::uint64_t line = HighlightStart / kBytesPerLine;
  const std::uint64_t top = TopLine();
  if (line < top || line >= top + static_cast<std::uint64_t>(VisibleLineCount())) ScrollToLine(line);
  viewport()->update();
}

int HexView::OffsetDigits() const {
  int digits = 0;
  // One digit for each four bits of the last offset, not of the size.
  for (std::uint64_t last = Bytes.empty() ? 0 : Bytes.size() - 1; last != 0; last >>= 4) ++digits;
  return std::max(digits, kMinOffsetDigits);
}

int HexView::HexColumn() const { return OffsetDigits() + 2; }

// Two digits and a space per byte, and one more space between the two halves of a line.
int HexView::HexCell(int byteInLine) const {
  // With 8 offset digits the hex column starts at cell 10: byte 7 stands at 31, byte 8 at 35, and
  // the cell after the last byte, HexCell(16), is 59.
  return HexColumn() + byteInLine * 3 + (byteInLine >= kBytesPerLine / 2 ? 1 : 0);
}

int HexView::TextColumn() const { return HexCell(kBytesPerLine) + 1; }

// The extra cell is the margin, half a character on either side; paintEvent and OffsetAt start
// from the same half.
int HexView::ContentWidth() const { return (TextColumn() + kBytesPerLine + 1) * CharWidth; }

QSize HexView::sizeHint() const {
  return {ContentWidth() + 2 * frameWidth() + verticalScrollBar()->sizeHint().width(), 30 * LineHeight};
}

void HexView::UpdateScrollBars() {
  const std::uint64_t lines = LineCount();
  const std::uint64_t visible = static_cast<std::uint64_t>(VisibleLineCount());
  const std::uint64_t hidden = lines > visible ? lines - visible : 0;
  // A scroll bar counts in int, so a unit grows to as many lines as keep the range within it;
  // below INT_MAX hidden lines it is one line.
  LinesPerUnit = hidden / INT_MAX + 1;
  QScrollBar* vertical = verticalScrollBar();
  // Rounded up, so that the last lines can be reached when they don't fill a unit.
  vertical->setRange(0, static_cast<int>((hidden + LinesPerUnit - 1) / LinesPerUnit));
  vertical->setPageStep(static_cast<int>(std::max<std::uint64_t>(1, visible / LinesPerUnit)));
  vertical->setSingleStep(1);
  QScrollBar* horizontal = horizontalScrollBar();
  horizontal->setRange(0, std::max(0, ContentWidth() - viewport()->width()));
  horizontal->setPageStep(viewport()->width());
  horizontal->setSingleStep(CharWidth);
}

void HexView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  UpdateScrollBars();
}

// Scroll values count lines or larger units vertically, not pixels, so the whole viewport is
// painted anew from TopLine instead of being shifted.
void HexView::scrollContentsBy(int, int) { viewport()->update(); }

void HexView::DrawCells(QPainter& painter, int x, int baseline, const std::vector<quint32>& glyphs, int cells) {
  LinePositions.resize(static_cast<std::size_t>(cells));
  for (int i = 0; i < cells; ++i) LinePositions[static_cast<std::size_t>(i)] = QPointF(x + i * CharWidth, baseline);
  QGlyphRun run;
  run.setRawFont(RawFont);
  // setRawData keeps pointers and copies nothing: both arrays must stay alive and unchanged until
  // the run is drawn, and hold at least this many entries.
  run.setRawData(glyphs.data(), LinePositions.data(), cells);
  painter.drawGlyphRun(QPointF(0, 0), run);
}

void HexView::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  const int left = CharWidth / 2 - horizontalScrollBar()->value();
  const int digits = OffsetDigits();
  const int hexCells = HexCell(kBytesPerLine) - HexColumn();
  const QColor offsetColour = palette().color(QPalette::PlaceholderText);
  const QColor textColour = palette().color(QPalette::Text);
  QColor marked = palette().color(QPalette::Highlight);
  // The mark is filled over the cursor's frame and under the glyphs; being translucent, it lets
  // the frame show through.
  marked.setAlpha(96);

  const std::uint64_t top = TopLine();
  // One line more than fits whole, for the one cut by the lower edge. With no bytes the loop
  // doesn't run.
  const std::uint64_t end = std::min(LineCount(), top + static_cast<std::uint64_t>(VisibleLineCount()) + 1);
  for (std::uint64_t line = top; line < end; ++line) {
    const int y = static_cast<int>(line - top) * LineHeight;
    const std::uint64_t first = line * kBytesPerLine;
    const int count = static_cast<int>(std::min<std::uint64_t>(kBytesPerLine, Bytes.size() - first));

    // The cursor, framed in both columns while the view has the focus.
    if (hasFocus() && CursorOffset >= first && CursorOffset < first + static_cast<std::uint64_t>(count)) {
      const int at = static_cast<int>(CursorOffset - first);
      painter.setPen(textColour);
      painter.drawRect(left + HexCell(at) * CharWidth, y, 2 * CharWidth - 1, LineHeight - 1);
      painter.drawRect(left + (TextColumn() + at) * CharWidth, y, CharWidth - 1, LineHeight - 1);
    }

    // The marked bytes of this line, as a run of cells in each column.
    const std::uint64_t markFrom = std::max(HighlightStart, first);
    const std::uint64_t markTo = std::min(HighlightEnd, first + static_cast<std::uint64_t>(count));
    if (markFrom < markTo) {
      const int a = static_cast<int>(markFrom - first);
      const int b = static_cast<int>(markTo - first);
      // Reaches from the first digit of byte a to the second digit of byte b - 1, without the
      // space after it. For bytes 6 to 9 that is 38 + 2 - 28 = 12 cells, the gap in the middle
      // included.
      painter.fillRect(left + HexCell(a) * CharWidth, y, (HexCell(b - 1) + 2 - HexCell(a)) * CharWidth, LineHeight, marked);
      painter.fillRect(left + (TextColumn() + a) * CharWidth, y, (b - a) * CharWidth, LineHeight, marked);
    }

    // Starts as all zeros, then fills digits from the right until the value runs out: 0x1A0
    // becomes 000001A0.
    LineGlyphs.assign(static_cast<std::size_t>(digits), Glyphs['0']);
    std::uint64_t value = first;
    for (int i = digits - 1; i >= 0 && value != 0; --i, value >>= 4)
      LineGlyphs[static_cast<std::size_t>(i)] = Glyphs[static_cast<unsigned char>(kHexDigits[value & 0xF])];
    painter.setPen(offsetColour);
    DrawCells(painter, left, y + Ascent, LineGlyphs, digits);

    // Blanks stand for the spaces between bytes and for the missing bytes of a short last line.
    LineGlyphs.assign(static_cast<std::size_t>(hexCells), Glyphs[' ']);
    for (int i = 0; i < count; ++i) {
      const std::uint8_t byte = Bytes[first + static_cast<std::uint64_t>(i)];
      const auto cell = static_cast<std::size_t>(HexCell(i) - HexColumn());
      LineGlyphs[cell] = Glyphs[static_cast<unsigned char>(kHexDigits[byte >> 4])];
      LineGlyphs[cell + 1] = Glyphs[static_cast<unsigned char>(kHexDigits[byte & 0xF])];
    }
    painter.setPen(textColour);
    DrawCells(painter, left + HexColumn() * CharWidth, y + Ascent, LineGlyphs, hexCells);

    LineGlyphs.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
      LineGlyphs[static_cast<std::size_t>(i)] = Glyphs[static_cast<unsigned char>(Printable(Bytes[first + static_cast<std::uint64_t>(i)]))];
    DrawCells(painter, left + TextColumn() * CharWidth, y + Ascent, LineGlyphs, count);
  }
}

// Undoes the layout of paintEvent: the pixel becomes a character cell, then a byte in the line.
// The offset column, the gap before the text and the margins give no byte.
std::optional<std::uint64_t> HexView::OffsetAt(const QPoint& point) const {
  if (point.y() < 0 || CharWidth <= 0 || LineHeight <= 0) return std::nullopt;
  const int x = point.x() + horizontalScrollBar()->value() - CharWidth / 2;
  if (x < 0) return std::nullopt;
  const int cell = x / CharWidth;
  int byteInLine = -1;
  if (cell >= TextColumn() && cell < TextColumn() + kBytesPerLine) {
    byteInLine = cell - TextColumn();
  } else if (cell >= HexColumn() && cell < HexCell(kBytesPerLine)) {
    // A byte owns its two digits and the space after them.
    byteInLine = kBytesPerLine - 1;
    while (byteInLine > 0 && HexCell(byteInLine) > cell) --byteInLine;
  }
  if (byteInLine < 0) return std::nullopt;
  const std::uint64_t offset =
      (TopLine() + static_cast<std::uint64_t>(point.y() / LineHeight)) * kBytesPerLine + static_cast<std::uint64_t>(byteInLine);
  // Catches points below the last line and those beyond the end of a short one.
  if (offset >= Bytes.size()) return std::nullopt;
  return offset;
}

void HexView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QAbstractScrollArea::mousePressEvent(event);
  setFocus(Qt::MouseFocusReason);
  if (const std::optional<std::uint64_t> offset = OffsetAt(event->position().toPoint())) {
    // The cursor moves before the signal, so a receiver that asks for Cursor() gets the clicked
    // byte.
    MoveCursor(*offset);
    emit ByteClicked(*offset);
  }
}

void HexView::MoveCursor(std::uint64_t offset) {
  // Offsets past the end land on the last byte; the Right and End keys rely on this.
  CursorOffset = Bytes.empty() ? 0 : std::min<std::uint64_t>(offset, Bytes.size() - 1);
  const std::uint64_t line = CursorOffset / kBytesPerLine;
  const std::uint64_t top = TopLine();
  const auto visible = static_cast<std::uint64_t>(VisibleLineCount());
  if (line < top)
    ScrollToLine(line);
  else if (line >= top + visible)
    ScrollToLine(line - visible + 1);
  viewport()->update();
}

QString HexView::MarkedHex() const {
  QString text;
  text.reserve(static_cast<qsizetype>(3 * MarkedLength()));
  for (std::uint64_t at = HighlightStart; at < HighlightEnd; ++at) {
    if (at > HighlightStart) text += QLatin1Char(' ');
    text += QLatin1Char(kHexDigits[Bytes[at] >> 4]);
    text += QLatin1Char(kHexDigits[Bytes[at] & 0xF]);
  }
  return text;
}

void HexView::keyPressEvent(QKeyEvent* event) {
  if (event->matches(QKeySequence::Copy)) {
    // The length is checked before the text is built, so an oversized stretch never costs the
    // memory for its digits.
    if (MarkedLength() > kLargestCopy)
      emit CopyTooLarge(MarkedLength());
    else
      QGuiApplication::clipboard()->setText(MarkedHex());
    return;
  }
  // A page is a whole number of lines in bytes, so paging keeps the cursor's column.
  const auto page = static_cast<std::uint64_t>(VisibleLineCount()) * kBytesPerLine;
  const std::uint64_t at = CursorOffset;
  const bool toEnds = event->modifiers() & Qt::ControlModifier;
  switch (event->key()) {
    // The offset is unsigned, so moves towards the start compare first; a plain subtraction at 0
    // would wrap round to a huge offset.
    case Qt::Key_Left: MoveCursor(at > 0 ? at - 1 : 0); return;
    case Qt::Key_Right: MoveCursor(at + 1); return;
    case Qt::Key_Up: MoveCursor(at >= kBytesPerLine ? at - kBytesPerLine : at); return;
    case Qt::Key_Down: MoveCursor(at + kBytesPerLine < Bytes.size() ? at + kBytesPerLine : at); return;
    // With less than a page above, the cursor goes to its own column in the first line: offset 37
    // goes to 5.
    case Qt::Key_PageUp: MoveCursor(at >= page ? at - page : at % kBytesPerLine); return;
    case Qt::Key_PageDown: MoveCursor(at + page < Bytes.size() ? at + page : at); return;
    case Qt::Key_Home: MoveCursor(toEnds ? 0 : at - at % kBytesPerLine); return;
    // From offset 37, End goes to 47, or to the last byte if the line is shorter. Ctrl+End passes
    // the size itself, which MoveCursor brings back to the last byte.
    case Qt::Key_End: MoveCursor(toEnds ? Bytes.size() : at - at % kBytesPerLine + kBytesPerLine - 1); return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // In an empty view the cursor is 0 but stands on no byte, so nothing is sent.
      if (!Bytes.empty()) emit ByteClicked(CursorOffset);
      return;
    default: QAbstractScrollArea::keyPressEvent(event);
  }
}

}  // namespace viewer
