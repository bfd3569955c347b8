#include "app/main_form.h"

#include <QAction>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QShortcut>
#include <cstdio>
#include <functional>

#include "app/after_first_frame.h"
#include "app/chart_view.h"
#include "app/dividend_view.h"
#include "app/exchange_view.h"
#include "app/form_parts.h"
#include "app/report_actions.h"
#include "app/table_view.h"
#include "app/tool_column.h"
#include "app/trade_action.h"
#include "app/window_chrome.h"
#include "portfolio/errors.h"
#include "portfolio/file_access.h"
#include "portfolio/portfolio_file.h"
#include "ui_dividend_panel.h"
#include "ui_main_form.h"

namespace pelm {

namespace {

// Between a figure and whatever stands right of it.
constexpr int kTextGap = 3;

// While it lives, the application's font is `font`. An edit box lays out its empty text in the
// application's font before it takes its own, so an edit box built meanwhile loads no face the
// window never draws (loading one costs more than building the box).
class ApplicationFontWhile {
 public:
  explicit ApplicationFontWhile(const QFont& font) : kept_(QGuiApplication::font()) {
    QGuiApplication::setFont(font);
  }
  ~ApplicationFontWhile() { QGuiApplication::setFont(kept_); }
  ApplicationFontWhile(const ApplicationFontWhile&) = delete;
  ApplicationFontWhile& operator=(const ApplicationFontWhile&) = delete;

 private:
  const QFont kept_;
};

}  // namespace

TMainForm::TMainForm(Environment environment, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint),
      ui_(std::make_unique<Ui::TMainForm>()),
      env_(std::move(environment)),
      guard_(env_.boxes),
      iniPath_(env_.iniPath) {
  // The design's face is "MS Sans Serif" at 11 pixels. Elsewhere than on Windows the metric-
  // compatible Liberation Sans stands in; naming it directly spares the font lookup a search
  // for fallbacks of a face that is not installed.
  QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
#ifdef Q_OS_WIN
  QFont formFont(QStringLiteral("MS Sans Serif"));
#else
  QFont formFont(QStringLiteral("Liberation Sans"));
#endif
  formFont.setPixelSize(11);
  setFont(formFont);
  {
    const ApplicationFontWhile sameFace(formFont);
    ui_->setupUi(this);
  }
  groups_ = std::make_unique<ControlGroups>(*this);
  setWindowTitle(AppTitle());
  setWindowIcon(
      QIcon(LoadPicture(QStringLiteral(":/images/icon.png"), qGuiApp->devicePixelRatio())));

  chrome_ = std::make_unique<WindowChrome>(*this, *ui_, guard_);
  table_ = std::make_unique<TableView>(*ui_, portfolio_, iniPath_, guard_);
  // Built when first opened: its grid joins the table view's editing, its background drags the
  // window as the skin does.
  dividends_ = std::make_unique<DividendView>(*this, *ui_, *groups_, env_.shortcutsFolder, guard_,
                                              [this](Ui::DividendPanel& panel) {
                                                table_->BindDividendGrid(panel.DividentsGrid);
                                                chrome_->AddDragSurface(panel.RPanel);
                                              });
  charts_ = std::make_unique<ChartView>(*this, *ui_, *groups_, portfolio_, env_, guard_);
  tools_ = std::make_unique<ToolColumn>(
      *ui_, env_, guard_, [this](const QString& path) { table_->RecalculateAndSave(path); });
  reports_ = std::make_unique<ReportActions>(*this, portfolio_, env_);
  exchange_ = std::make_unique<ExchangeView>(*this, *table_, portfolio_, env_, guard_);

  guard_([this] { FormCreate(); });
  ConnectHandlers();
  AfterFirstFrame(*this, [this] { SaveAtStart(); });
}

TMainForm::~TMainForm() = default;

void TMainForm::FormCreate() {
  table_->BindGrids();

  // The picture stores only carry pictures: out of sight and out of a screen reader's list.
  for (QWidget* store : {ui_->buff, ui_->note1, ui_->calc1, ui_->disk1, ui_->stat1}) store->hide();
  ui_->Label14->setToolTip(iniPath_);  // the file in use, for the user to find
  RemoveSaveLeftovers(iniPath_);
  // A file that cannot be read still leaves a whole window (with the defaults); the error
  // shows once the window is laid out.
  std::exception_ptr loadFailure;
  try {
    LoadPortfolio(portfolio_, iniPath_);
  } catch (const PelmError&) {
    loadFailure = std::current_exception();
  }
  table_->ShowLoaded();

  for (FittedLabel* figure : findChildren<FittedLabel*>()) {
    figure->setRoom(RoomBeside(*figure, kTextGap));
  }
  chrome_->LayOutSkin();
  if (loadFailure) std::rethrow_exception(loadFailure);
}

void TMainForm::ConnectHandlers() {
  chrome_->Connect();
  table_->Connect();
  new TradeAction(*table_, portfolio_, env_, guard_);  // owned by the table view
  dividends_->Connect();
  tools_->Connect();
  charts_->Connect();
  ConnectKeys();
  exchange_->Connect();
}

// The keyboard reaches what the mouse does, wherever the focus is in the window.
void TMainForm::ConnectKeys() {
  struct Key {
    QList<QKeySequence> keys;
    std::function<void()> action;
  };
  const Key keys[] = {
      {{QKeySequence(Qt::CTRL | Qt::Key_S), QKeySequence(Qt::Key_F9)},
       [this] { table_->PelmGridDblClick(); }},
      {{QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)},
       [this] { guard_([this] { tools_->KameraClick(); }); }},
      {{QKeySequence(Qt::CTRL | Qt::Key_G)},
       [this] { guard_([this] { charts_->StatisticClick(); }); }},
      // Like the heading it stands for, only in the table view.
      {{QKeySequence(Qt::CTRL | Qt::Key_D)},
       [this] {
         if (dividends_->ToggleAvailable()) guard_([this] { dividends_->Label20Click(); });
       }},
      {{QKeySequence(Qt::CTRL | Qt::Key_E)}, [this] { guard_([this] { reports_->Export(); }); }},
      {{QKeySequence(Qt::CTRL | Qt::Key_P)}, [this] { guard_([this] { reports_->Print(); }); }},
  };
  for (const Key& key : keys) {
    auto* shortcut = new QShortcut(this);
    shortcut->setKeys(key.keys);
    shortcut->setContext(Qt::WindowShortcut);
    connect(shortcut, &QShortcut::activated, this, key.action);
  }

  // The report from the tables' context menu too; the menu shows the keys.
  table_->AddMenuAction(nullptr);
  const std::pair<QString, QKeySequence> reportEntries[] = {
      {QStringLiteral("Экспорт отчёта…"), QKeySequence(Qt::CTRL | Qt::Key_E)},
      {QStringLiteral("Печать отчёта…"), QKeySequence(Qt::CTRL | Qt::Key_P)}};
  for (const auto& [text, keys] : reportEntries) {
    auto* action = new QAction(text, this);
    action->setShortcut(keys);
    action->setShortcutContext(Qt::WidgetShortcut);  // the window's key does the work
    const bool exports = keys == QKeySequence(Qt::CTRL | Qt::Key_E);
    connect(action, &QAction::triggered, this, [this, exports] {
      guard_([this, exports] { exports ? reports_->Export() : reports_->Print(); });
    });
    table_->AddMenuAction(action);
  }
}

// --- lifecycle ---------------------------------------------------------------------------------

void TMainForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (shown_ || event->spontaneous()) return;
  shown_ = true;
  FormShow();
  if (const QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
}

void TMainForm::FormShow() {
  // The figures are in the first frame; the file is written right after it.
  startSavePending_ = guard_([this] {
    table_->Recalculate();
    table_->PelmGridSelectCell(0);
  });
}

void TMainForm::SaveAtStart() {
  // Not shown with its figures, or a close has saved already.
  if (!startSavePending_) return;
  startSavePending_ = false;
  guard_([this] {
    try {
      table_->RecalculateAndSave(iniPath_);
    } catch (const UnreadFileError&) {
      // The start has already said why this file is not saved; say it once.
      if (portfolio_.UnreadFile.isEmpty() && !table_->ReadOnly()) throw;
    }
  });
}

void TMainForm::closeEvent(QCloseEvent* event) {
  if (closing_ || FormDestroy(askOnClose_)) {
    closing_ = true;
    event->accept();
  } else {
    event->ignore();
  }
}

bool TMainForm::FormDestroy(bool mayAsk) {
  startSavePending_ = false;
  // A paste still being read never showed: the close neither waits for it nor saves it.
  table_->CancelPastes();
  if (!mayAsk) {
    // Nobody is there to answer: save what can be saved, say on the error stream what could
    // not be, and end.
    // A file someone else changed is left to them: nobody is there to ask.
    try {
      table_->RecalculateAndSave(iniPath_, TableView::ChangedFile::Refuse);
    } catch (const std::exception& error) {
      std::fprintf(stderr, "myPELM: %s\n", error.what());
    }
    return true;
  }
  if (guard_([this] { table_->RecalculateAndSave(iniPath_); })) return true;
  return env_.boxes->AskYesNo(QStringLiteral("Изменения не сохранены. Закрыть программу?"));
}

void TMainForm::OpenReadOnly(const QString& reason) {
  table_->SetReadOnly(reason);
  env_.boxes->ShowError(ErrorBoxText(ReadOnlyStartText(iniPath_, reason)));
}

void TMainForm::CloseWithoutAsking() {
  askOnClose_ = false;
  close();
}

// Escape leaves the chart view; in the table view it stays with the controls (a cell edit).
void TMainForm::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier &&
      charts_->EscapePressed()) {
    return;
  }
  QWidget::keyPressEvent(event);
}

}  // namespace pelm
