#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "portfolio/number_text.h"

namespace pelm {

// A rectangular range of cell texts as it travels through the clipboard: rows of cells.
using CellBlock = QList<QStringList>;

// Tab-separated text as spreadsheets put and take it: cells split by tabs, rows ended by a line
// break (the last one too). A cell holding a tab, a quote or a line break stands in quotes, its
// own quotes doubled.
QString BlockToText(const CellBlock& block);
// Reads such text; LF, CR LF and CR all end a row, and short rows are filled with empty cells.
CellBlock BlockFromText(const QString& text);

// An HTML table of the same cells, for programs that take formatted text.
QString BlockToHtml(const CellBlock& block);
// The first table of an HTML text: its rows and their <td> or <th> cells, whatever attributes
// they carry; tags inside a cell are dropped, entities decoded, <br> is a line break and other
// runs of white space are one space. A cell spanning columns is followed by empty ones. An empty
// block when there is no table.
CellBlock BlockFromHtml(const QString& html);

// A number cell as it is pasted: the surrounding blanks, a trailing currency sign or "руб." /
// "р." and true digit grouping dropped, either decimal mark made the separator of `texts`.
// When that still does not read as a number the text is returned as it came.
QString CleanPastedNumber(const QString& text, const NumberTexts& texts);

}  // namespace pelm
