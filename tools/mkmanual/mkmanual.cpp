// mkmanual SOURCE.md OUT.pdf: renders a guide written in Markdown into a PDF of Letter pages.
// Pictures are named relative to the source's folder; one wider than the text is scaled down to
// the text's width.
// mkmanual SOURCE.md OUT.html: the same guide as one HTML page for the help, its pictures held
// in the page itself (PNG data), so that the one file opens anywhere.
// Exit 0 on success, 1 when the source cannot be read or the output not written, 2 on a wrong
// command line.
#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>
#include <QUrl>
#include <cstdio>
#include <set>
#include <vector>

namespace {

// The images of the document, each at most the given width (in document units).
void FitImages(QTextDocument& doc, double width) {
  struct Found {
    int position, length;
    QTextImageFormat format;
  };
  std::vector<Found> images;
  for (QTextBlock block = doc.begin(); block.isValid(); block = block.next())
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      if (fragment.isValid() && fragment.charFormat().isImageFormat())
        images.push_back({fragment.position(), fragment.length(), fragment.charFormat().toImageFormat()});
    }
  for (Found& found : images) {
    const QVariant resource = doc.resource(QTextDocument::ImageResource, QUrl(found.format.name()));
    const QImage image = resource.value<QImage>();
    if (image.isNull() || image.width() <= width) continue;
    found.format.setWidth(width);
    found.format.setHeight(image.height() * width / image.width());
    QTextCursor cursor(&doc);
    cursor.setPosition(found.position);
    cursor.setPosition(found.position + found.length, QTextCursor::KeepAnchor);
    cursor.setCharFormat(found.format);
  }
}

// The document as one HTML page titled title, each picture's file name replaced by its PNG data.
QByteArray HtmlPage(QTextDocument& doc, const QString& title) {
  doc.setMetaInformation(QTextDocument::DocumentTitle, title);
  std::set<QString> names;
  for (QTextBlock block = doc.begin(); block.isValid(); block = block.next())
    for (auto it = block.begin(); !it.atEnd(); ++it)
      if (it.fragment().isValid() && it.fragment().charFormat().isImageFormat())
        names.insert(it.fragment().charFormat().toImageFormat().name());
  QString html = doc.toHtml();
  for (const QString& name : names) {
    const QImage image = doc.resource(QTextDocument::ImageResource, QUrl(name)).value<QImage>();
    if (image.isNull()) continue;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    html.replace("src=\"" + name.toHtmlEscaped() + "\"",
                 "src=\"data:image/png;base64," + QString::fromLatin1(png.toBase64()) + "\"");
  }
  // A picture wider than the window is scaled down to it.
  html.replace("</head>", "<style>img { max-width: 100%; height: auto; }</style></head>");
  return html.toUtf8();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: mkmanual SOURCE.md OUT.pdf|OUT.html\n");
    return 2;
  }
  QGuiApplication app(argc, argv);
  const QString source = QString::fromLocal8Bit(argv[1]);
  const QString out = QString::fromLocal8Bit(argv[2]);
  QFile file(source);
  if (!file.open(QIODevice::ReadOnly)) {
    std::fprintf(stderr, "mkmanual: cannot read %s\n", argv[1]);
    return 1;
  }
  QTextDocument doc;
  doc.setBaseUrl(QUrl::fromLocalFile(QFileInfo(source).absolutePath() + "/"));
  QFont font("DejaVu Sans");
  font.setPointSizeF(10);
  doc.setDefaultFont(font);
  const QString text = QString::fromUtf8(file.readAll());
  doc.setMarkdown(text);
  // The PDF's title is the guide's first heading.
  QString title = QFileInfo(source).completeBaseName();
  for (const QString& line : text.split('\n'))
    if (line.startsWith("# ")) {
      title = line.mid(2).trimmed();
      break;
    }

  if (out.endsWith(".html", Qt::CaseInsensitive)) {
    QFile page(out);
    if (!page.open(QIODevice::WriteOnly | QIODevice::Truncate) || page.write(HtmlPage(doc, title)) < 0 ||
        !page.flush()) {
      std::fprintf(stderr, "mkmanual: cannot write %s\n", argv[2]);
      return 1;
    }
    return 0;
  }

  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(out);
  printer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(18, 18, 18, 18),
                                    QPageLayout::Millimeter));
  printer.setDocName(title);
  printer.setCreator("Sartova");
  // The document is laid out in points on the printable part of the page.
  const QSizeF page = printer.pageLayout().paintRect(QPageLayout::Point).size();
  doc.setPageSize(page);
  FitImages(doc, page.width() - 2 * doc.documentMargin());
  doc.print(&printer);
  if (!QFileInfo(out).isFile() || QFileInfo(out).size() == 0) {
    std::fprintf(stderr, "mkmanual: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
