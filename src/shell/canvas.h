// The surfaces the canvas back end draws on: an RGB32 image, which a widget shows in its paint
// event (raster operations, so XOR, work on images only), or the printer, whose pages are
// painted between BeginDoc and EndDoc (XOR draws as copy there).
#pragma once

#include <QImage>
#include <QPainter>
#include <functional>
#include <memory>

class QPrinter;

class Canvas {
 public:
  explicit Canvas(QImage& image);
  explicit Canvas(QPrinter& printer);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  QImage* Image() { return image_; }
  QPrinter* Printer() { return printer_; }
  // Pixel size of the image or of the printer's printable page.
  int Width() const;
  int Height() const;

  // The painter, begun on first use on an image; on the printer only between BeginDoc and
  // EndDoc (none otherwise).
  QPainter* Painter();
  // Ends painting on the image, before it is shown, copied or replaced.
  void Flush();

  void BeginDoc();
  void NewPage();
  void EndDoc();

  // The copy mode of the canvas (kept for BeginPen and EndPen; the pen mode draws).
  int copyMode = 0;
  // Called after drawing on an image, so that its widget repaints.
  std::function<void()> changed;

 private:
  QImage* image_ = nullptr;
  QPrinter* printer_ = nullptr;
  QPainter painter_;
  bool printing_ = false;
};

// The process-wide printer: the system's default when Qt lists one, else a PDF printer (US
// Letter, 0.25-inch margins, 600 dpi: 4800 x 6300 pixels).
QPrinter& ShellPrinter();
// Forces the PDF printer writing to the file (tests).
void UsePdfPrinter(const QString& file);
// Whether a printer is there (the PDF printer counts).
bool ShellHasPrinter();
// Whether the PDF printer's file was set up (by UsePdfPrinter or Printer Setup); each print asks
// for its file otherwise.
bool PdfFileChosen();
void SetPdfFileChosen(bool chosen);
// Deletes the printer (before the application object goes).
void ReleaseShellPrinter();
