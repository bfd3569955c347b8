#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <stop_token>

#include "portfolio/errors.h"
#include "portfolio/file_access.h"
#include "portfolio/number_text.h"

namespace pelm {

// A range of cell texts as it travels through the clipboard: rows of cells. A row may be shorter
// than others: it covers only its own cells.
using CellBlock = QList<QStringList>;

// The most a block read from the clipboard may hold. No table is wider than 14 columns, none
// grows past a few thousand rows, and both together are stored in one file of at most
// kMaxFileSize bytes: a block past any of these could never be taken, so reading stops there.
// Within them a block costs memory and time in proportion to its text.
constexpr qsizetype kMaxBlockText = kMaxFileSize;  // characters of the text or of the HTML
constexpr qsizetype kMaxBlockRows = 10'000;
constexpr qsizetype kMaxBlockColumns = 64;

// A block past those limits: the message says which one.
class BlockTooLargeError : public PelmError {
 public:
  using PelmError::PelmError;
};

// The number of columns a block spans: its longest row's.
qsizetype BlockWidth(const CellBlock& block);

// Tab-separated text as spreadsheets put and take it: cells split by tabs, rows ended by a line
// break (the last one too). A cell holding a tab, a quote or a line break stands in quotes, its
// own quotes doubled.
QString BlockToText(const CellBlock& block);
// Reads such text; LF, CR LF and CR all end a row. Throws BlockTooLargeError past the limits;
// gives an empty block as soon as `stop` is requested.
CellBlock BlockFromText(QStringView text, std::stop_token stop = {});

// An HTML table of the same cells, for programs that take formatted text.
QString BlockToHtml(const CellBlock& block);
// The first table of an HTML text: its rows and their <td> or <th> cells, whatever attributes
// they carry; tags inside a cell are dropped, entities decoded, <br> is a line break and other
// runs of white space are one space. A cell spanning columns is followed by empty ones. An empty
// block when there is no table. Limits and `stop` as for text.
CellBlock BlockFromHtml(QStringView html, std::stop_token stop = {});

// A number cell as it is pasted: the surrounding blanks, a trailing currency sign or "руб." /
// "р." and true digit grouping dropped, either decimal mark made the separator of `texts`.
// When that still does not read as a number the text is returned as it came.
QString CleanPastedNumber(const QString& text, const NumberTexts& texts);

}  // namespace pelm
