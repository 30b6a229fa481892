// SPDX-License-Identifier: MIT
#pragma once

#include <QAbstractScrollArea>
#include <QGlyphRun>
#include <QRawFont>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace viewer {

// Offset, sixteen bytes in hex and the same bytes as text, line by line. Only the lines in
// view are painted, straight from the bytes given, so a file of any size scrolls alike.
// From the keyboard: arrows and Page Up/Down move a cursor byte, Enter asks for the node
// holding it (as a click does), Ctrl+C copies the marked stretch as hex.
class HexView : public QAbstractScrollArea {
  Q_OBJECT

 public:
  static constexpr int kBytesPerLine = 16;

  explicit HexView(QWidget* parent = nullptr);

  // Shows bytes that stay alive and unchanged until the next call; nothing is copied.
  void SetBytes(std::span<const std::uint8_t> bytes);

  // Marks [offset, offset + length) and scrolls its first line into view when it is not.
  void Highlight(std::uint64_t offset, std::uint64_t length);

  // The marked stretch, as Highlight bounded it to the bytes.
  std::uint64_t MarkedOffset() const { return HighlightStart; }
  std::uint64_t MarkedLength() const { return HighlightEnd - HighlightStart; }

  // The first line in view.
  std::uint64_t TopLine() const;
  void ScrollToLine(std::uint64_t line);
  std::uint64_t LineCount() const;
  int VisibleLineCount() const;

  // Wide enough for a whole line.
  QSize sizeHint() const override;

  // The offset of the byte under a viewport point, in the hex or the text column.
  std::optional<std::uint64_t> OffsetAt(const QPoint& point) const;

  // The cursor byte that the keys move; 0 in an empty view.
  std::uint64_t Cursor() const { return CursorOffset; }
  void MoveCursor(std::uint64_t offset);

  // The most bytes that Ctrl+C copies: their text is three times as long.
  static constexpr std::uint64_t kLargestCopy = 16 << 20;

  // The marked stretch as hex digits, a space between bytes.
  QString MarkedHex() const;

 signals:
  // A click on a byte, or Enter on the cursor's.
  void ByteClicked(std::uint64_t offset);
  // Ctrl+C on a stretch longer than kLargestCopy: nothing was copied.
  void CopyTooLarge(std::uint64_t length);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;

 private:
  // Where the columns start, in character cells from the left margin.
  int OffsetDigits() const;
  int HexColumn() const;
  int HexCell(int byteInLine) const;
  int TextColumn() const;
  int ContentWidth() const;
  void UpdateScrollBars();
  // Draws characters at character cells from x: glyphs looked up once, no text shaping.
  void DrawCells(QPainter& painter, int x, int baseline, const std::vector<quint32>& glyphs, int cells);

  std::span<const std::uint8_t> Bytes;
  std::uint64_t HighlightStart = 0;
  std::uint64_t HighlightEnd = 0;
  std::uint64_t CursorOffset = 0;
  // Lines per scroll-bar unit: more than one only where the lines outnumber an int.
  std::uint64_t LinesPerUnit = 1;
  // The font's glyph for each character the view shows, by its code (below 0x80).
  QRawFont RawFont;
  std::array<quint32, 128> Glyphs{};
  std::vector<quint32> LineGlyphs;
  std::vector<QPointF> LinePositions;
  int CharWidth = 0;
  int LineHeight = 0;
  int Ascent = 0;
};

}  // namespace viewer
