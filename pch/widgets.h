// Headers that most files of the window's libraries include, compiled once for all of them.
#pragma once

#include "core.h"

#include <QApplication>
#include <QColor>
#include <QEvent>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QObject>
#include <QPainter>
#include <QPen>
#include <QTableView>
#include <QWidget>
