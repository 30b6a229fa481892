// SPDX-License-Identifier: MIT
// Build tool: turns the drawn XPM icons into the PNG files that desktops look up.
#include <QImage>
#include <cstdio>

int main(int argc, char** argv) {
  if (argc < 3 || argc % 2 == 0) {
    std::fprintf(stderr, "usage: %s IN.xpm OUT.png [IN.xpm OUT.png]...\n", argv[0]);
    return 2;
  }
  for (int i = 1; i + 1 < argc; i += 2) {
    const QImage image(QString::fromLocal8Bit(argv[i]));
    if (image.isNull() || !image.save(QString::fromLocal8Bit(argv[i + 1]), "PNG")) {
      std::fprintf(stderr, "%s: cannot turn %s into %s\n", argv[0], argv[i], argv[i + 1]);
      return 1;
    }
  }
  return 0;
}
