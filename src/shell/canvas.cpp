/*
 * Gives drawing code one QPainter over an image or a printer, and keeps the printer of the
 * process. On an image the painter starts with the first Painter call and runs until Flush; on a
 * printer it lives from BeginDoc to EndDoc. The printer sits in one slot, filled on first use or
 * replaced by UsePdfPrinter.
 */
#include "shell/canvas.h"

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>

Canvas::Canvas(QImage& image) : image_(&image) {}
Canvas::Canvas(QPrinter& printer) : printer_(&printer) {}

Canvas::~Canvas() {
  // The canvas holds a bare pointer to its image or printer, which must therefore still exist
  // here: ending the painter touches it.
  if (painter_.isActive()) painter_.end();
}

int Canvas::Width() const {
  if (image_) return image_->width();
  return printer_ ? static_cast<int>(printer_->pageRect(QPrinter::DevicePixel).width()) : 0;
}

int Canvas::Height() const {
  if (image_) return image_->height();
  return printer_ ? static_cast<int>(printer_->pageRect(QPrinter::DevicePixel).height()) : 0;
}

QPainter* Canvas::Painter() {
  if (image_) {
    if (!painter_.isActive()) {
      // A null image cannot be painted on, and begin fails while another painter is active on the
      // image; callers must expect a null painter.
      if (image_->isNull() || !painter_.begin(image_)) return nullptr;
      painter_.setRenderHint(QPainter::Antialiasing, false);
    }
    return &painter_;
  }
  return printing_ && painter_.isActive() ? &painter_ : nullptr;
}

void Canvas::Flush() {
  if (image_ && painter_.isActive()) painter_.end();
}

void Canvas::BeginDoc() {
  if (!printer_ || printing_) return;
  // begin opens the first page itself, so NewPage belongs between pages only. When it fails,
  // printing_ stays false and NewPage and EndDoc do nothing.
  printing_ = painter_.begin(printer_);
  if (printing_) painter_.setRenderHint(QPainter::Antialiasing, false);
}

void Canvas::NewPage() {
  if (printer_ && printing_) printer_->newPage();
}

void Canvas::EndDoc() {
  if (!printer_ || !printing_) return;
  painter_.end();
  printing_ = false;
}

// ---- the printer

namespace {

std::unique_ptr<QPrinter>& PrinterSlot() {
  static std::unique_ptr<QPrinter> printer;
  return printer;
}

void MakePdfPrinter(QPrinter& printer, const QString& file) {
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setResolution(600);
  printer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                                    QMarginsF(0.25, 0.25, 0.25, 0.25), QPageLayout::Inch));
  printer.setOutputFileName(file);
}

}  // namespace

QPrinter& ShellPrinter() {
  std::unique_ptr<QPrinter>& slot = PrinterSlot();
  if (!slot) {
    if (!QPrinterInfo::availablePrinters().isEmpty()) {
      slot = std::make_unique<QPrinter>(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution);
    } else {
      slot = std::make_unique<QPrinter>(QPrinter::HighResolution);
      MakePdfPrinter(*slot, QStringLiteral("sartova-print.pdf"));
    }
  }
  return *slot;
}

namespace {
bool pdfFileChosen = false;
}  // namespace

bool PdfFileChosen() { return pdfFileChosen; }
void SetPdfFileChosen(bool chosen) { pdfFileChosen = chosen; }

void UsePdfPrinter(const QString& file) {
  pdfFileChosen = true;
  std::unique_ptr<QPrinter>& slot = PrinterSlot();
  // This deletes the previous printer: a Canvas or reference made from it must not be used
  // afterwards.
  slot = std::make_unique<QPrinter>(QPrinter::HighResolution);
  MakePdfPrinter(*slot, file);
}

bool ShellHasPrinter() {
  // Fills an empty slot as a side effect; with the PDF fallback there is a printer in each case.
  ShellPrinter();
  return true;
}

void ReleaseShellPrinter() { PrinterSlot().reset(); }
