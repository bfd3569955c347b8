// Headers that most tests include, compiled once for every test program: GoogleTest and the
// widgets. Not Qt Test: its headers read macros that name each test's own folder.
#pragma once

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QHeaderView>
#include <QHelpEvent>
#include <QProcess>
#include <QTemporaryDir>
#include <QToolTip>
#include <QVariant>

#include "widgets.h"
