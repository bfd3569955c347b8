#include "app/main_form.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QShortcut>
#include <QWindow>
#include <cstdio>
#include <functional>

#include "app/grid_model.h"
#include "app/snapshot.h"
#include "charts/chart.h"
#include "charts/chart_colors.h"
#include "charts/series_fill.h"
#include "portfolio/errors.h"
#include "portfolio/file_access.h"
#include "portfolio/portfolio_file.h"
#include "ui_main_form.h"
#include "valuation/exact_totals.h"
#include "valuation/recalculation.h"

namespace pelm {

namespace {

void SetTextColor(QWidget* widget, ColorRef color) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::WindowText, ToQColor(color));
  widget->setPalette(palette);
}

// Labels size themselves to their text (they have no frame, margin or indent).
void SetCaption(QLabel* label, const QString& text) {
  label->setText(text);
  label->resize(label->fontMetrics().horizontalAdvance(text), label->height());
}
void SetCaption(FittedLabel* label, const QString& text) {
  label->SetCaption(text);
}

// Between a figure and whatever stands right of it.
constexpr int kTextGap = 3;

bool OnWayland() {
  return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

// Cell widths of the two grids, column by column.
const QList<int> kPelmColumnWidths = {75, 27, 37, 37, 37, 37, 37, 37, 37, 37, 37, 37, 37, 120};
const QList<int> kDividentsColumnWidths = {95, 35, 46};

// The dividend panel's run-time columns (the design keeps its controls further right): the
// background picture, the grid, title band and file list, and the title inside its band.
constexpr int kDividendBackgroundLeft = 581;
constexpr int kDividendColumnLeft = 600;
constexpr int kDividendTitleIndent = 5;

// The design's "group" property names the controls that appear, hide or move together.
constexpr char kTableView[] = "tableView";
constexpr char kChartBlock[] = "chartBlock";
constexpr char kDividendPanel[] = "dividendPanel";
constexpr char kToolColumn[] = "toolColumn";

}  // namespace

TMainForm::TMainForm(Environment environment, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint),
      ui_(std::make_unique<Ui::TMainForm>()),
      env_(std::move(environment)) {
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
  ui_->setupUi(this);
  for (QWidget* control : findChildren<QWidget*>()) {
    const QString group = control->property("group").toString();
    if (!group.isEmpty()) groups_[group].append(control);
  }
  setWindowTitle(AppTitle());
  setWindowIcon(
      QIcon(LoadPicture(QStringLiteral(":/images/icon.bmp"), qGuiApp->devicePixelRatio())));
  Guard([this] { FormCreate(); });
  ConnectHandlers();
}

TMainForm::~TMainForm() = default;

template <typename Handler>
bool TMainForm::Guard(Handler&& handler) {
  try {
    handler();
    return true;
  } catch (const PelmError& error) {
    env_.boxes->ShowError(ErrorBoxText(error.Message()));
  } catch (const std::exception& error) {
    env_.boxes->ShowError(ErrorBoxText(QString::fromLocal8Bit(error.what())));
  }
  return false;
}

void TMainForm::FormCreate() {
  pelmDelegate_ = BindGrid(ui_->PelmGrid, portfolio_.PelmGrid, kPelmColumnWidths);
  dividentsDelegate_ =
      BindGrid(ui_->DividentsGrid, portfolio_.DividentsGrid, kDividentsColumnWidths);
  ui_->PelmGrid->setCurrentIndex(ui_->PelmGrid->model()->index(0, 0));

  for (QWidget* w : Group(kChartBlock)) w->hide();
  ui_->RPanel->move(kDividendBackgroundLeft, ui_->RPanel->y());
  for (QWidget* w : {static_cast<QWidget*>(ui_->DividentsGrid), static_cast<QWidget*>(ui_->Shape3),
                     static_cast<QWidget*>(ui_->FileListBox1)}) {
    w->move(kDividendColumnLeft, w->y());
  }
  ui_->Label23->move(ui_->Shape3->x() + kDividendTitleIndent, ui_->Label23->y());
  ui_->FileListBox1->setDirectory(env_.shortcutsFolder);

  iniPath_ = env_.iniPath;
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
  ui_->KeeperRemain->setText(portfolio_.KeeperRemain);
  ui_->Chart1->SetDecimalSeparator(portfolio_.Texts.Separator());
  ui_->HistoryChart1->SetDecimalSeparator(portfolio_.Texts.Separator());
  // The selector column lies over the chart's right edge; it moves with the chart.
  ui_->Chart1->SetMarksRight(ui_->Shape4->x() - ui_->Chart1->x());

  for (FittedLabel* figure : findChildren<FittedLabel*>()) {
    figure->setRoom(RoomBeside(*figure, kTextGap));
  }

  const int upper = ui_->InterfaceBitmapUpper->height();
  const int middle = ui_->InterfaceBitmapMiddle->height();
  ui_->InterfaceBitmapMiddle->move(0, upper);
  ui_->InterfaceBitmapLower->move(0, upper + middle);
  resize(ui_->InterfaceBitmapUpper->width(), upper + middle + ui_->InterfaceBitmapLower->height());
  if (loadFailure) std::rethrow_exception(loadFailure);
}

void TMainForm::ConnectHandlers() {
  for (PelmPicture* skin : {ui_->InterfaceBitmapUpper, ui_->InterfaceBitmapMiddle,
                            ui_->InterfaceBitmapLower, ui_->RPanel, ui_->LeftPanel}) {
    connect(skin, &PelmPicture::mousePressed, this,
            [this](Qt::MouseButton, QPoint pos) { InterfaceBitmapUpperMouseDown(pos); });
    connect(skin, &PelmPicture::mouseMoved, this,
            [this](QPoint pos) { InterfaceBitmapUpperMouseMove(pos); });
    connect(skin, &PelmPicture::mouseReleased, this,
            [this](Qt::MouseButton, QPoint) { InterfaceBitmapUpperMouseUp(); });
  }
  connect(ui_->InterfaceBitmapUpper, &PelmPicture::doubleClicked, this,
          [this] { Guard([this] { InterfaceBitmapUpperDblClick(); }); });
  connect(ui_->LeftPanel, &PelmPicture::doubleClicked, this,
          [this] { Guard([this] { LeftPanelDblClick(); }); });
  connect(ui_->CloseButton, &PelmPicture::clicked, this, [this] { CloseButtonClick(); });

  for (QTableView* grid : {ui_->PelmGrid, ui_->DividentsGrid}) {
    connect(grid, &QTableView::doubleClicked, this, [this] { PelmGridDblClick(); });
  }
  connect(ui_->PelmGrid->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current) {
            if (current.isValid()) PelmGridSelectCell(current.row());
          });

  ui_->Edit1->setValidator(new StorableTextValidator(ui_->Edit1));
  ui_->KeeperRemain->setValidator(new StorableTextValidator(ui_->KeeperRemain));
  connect(ui_->Edit1, &QLineEdit::textChanged, this, [this](const QString& t) { Edit1Change(t); });
  connect(ui_->KeeperRemain, &QLineEdit::textChanged, this,
          [this](const QString& text) { portfolio_.KeeperRemain = text; });
  ui_->KeeperRemain->installEventFilter(this);
  ui_->Label20->installEventFilter(this);

  struct Tool {
    PelmPicture* button;
    PelmPicture* pressedLook;
    void (TMainForm::*click)();
  };
  for (const Tool& tool : {Tool{ui_->Notopad, ui_->note1, &TMainForm::NotopadClick},
                           Tool{ui_->Calculator, ui_->calc1, &TMainForm::CalculatorClick},
                           Tool{ui_->Kamera, ui_->disk1, &TMainForm::KameraClick}}) {
    connect(tool.button, &PelmPicture::mousePressed, this,
            [this, tool] { PressTool(tool.button, tool.pressedLook); });
    connect(tool.button, &PelmPicture::mouseReleased, this,
            [this, tool] { ReleaseTool(tool.button); });
    connect(tool.button, &PelmPicture::clicked, this,
            [this, tool] { Guard([this, tool] { (this->*tool.click)(); }); });
  }
  connect(ui_->Statistic, &PelmPicture::clicked, this,
          [this] { Guard([this] { StatisticClick(); }); });

  // A radio button's handler runs only when it becomes checked.
  struct Choice {
    QRadioButton* button;
    void (TMainForm::*click)();
  };
  for (const Choice& choice : {Choice{ui_->RadioButton1, &TMainForm::RadioButton1Click},
                               Choice{ui_->RadioButton2, &TMainForm::RadioButton2Click},
                               Choice{ui_->RadioButton3, &TMainForm::RadioButton3Click},
                               Choice{ui_->RadioButton4, &TMainForm::RadioButton4Click},
                               Choice{ui_->RadioButton5, &TMainForm::RadioButton5Click},
                               Choice{ui_->RadioButton6, &TMainForm::RadioButton6Click}}) {
    connect(choice.button, &QRadioButton::toggled, this, [this, choice](bool checked) {
      if (checked) Guard([this, choice] { (this->*choice.click)(); });
    });
  }

  // The keyboard reaches what the mouse does, wherever the focus is in the window.
  struct Key {
    QKeySequence keys;
    std::function<void()> action;
  };
  const Key keys[] = {
      {QKeySequence(Qt::CTRL | Qt::Key_S), [this] { PelmGridDblClick(); }},
      {QKeySequence(Qt::Key_F9), [this] { PelmGridDblClick(); }},
      {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S),
       [this] { Guard([this] { KameraClick(); }); }},
      {QKeySequence(Qt::CTRL | Qt::Key_G), [this] { Guard([this] { StatisticClick(); }); }},
      // Like the heading it stands for, only in the table view.
      {QKeySequence(Qt::CTRL | Qt::Key_D),
       [this] {
         if (ui_->Label20->isVisibleTo(this)) Guard([this] { Label20Click(); });
       }},
  };
  for (const Key& key : keys) {
    auto* shortcut = new QShortcut(key.keys, this);
    shortcut->setContext(Qt::WindowShortcut);
    connect(shortcut, &QShortcut::activated, this, key.action);
  }

  // Without a window manager nothing else would close the window on Alt+F4.
  auto* altF4 = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_F4), this);
  altF4->setContext(Qt::WindowShortcut);
  connect(altF4, &QShortcut::activated, this, &QWidget::close);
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
  Guard([this] {
    try {
      RecalculateAndSave(iniPath_);
    } catch (const UnreadFileError&) {
      // The start has already said why this file is not saved; say it once.
      if (portfolio_.UnreadFile.isEmpty()) throw;
    }
    PelmGridSelectCell(0);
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
  if (!mayAsk) {
    // Nobody is there to answer: save what can be saved, say on the error stream what could
    // not be, and end.
    try {
      RecalculateAndSave(iniPath_);
    } catch (const std::exception& error) {
      std::fprintf(stderr, "myPELM: %s\n", error.what());
    }
    return true;
  }
  if (Guard([this] { RecalculateAndSave(iniPath_); })) return true;
  return env_.boxes->AskYesNo(QStringLiteral("Изменения не сохранены. Закрыть программу?"));
}

void TMainForm::CloseWithoutAsking() {
  askOnClose_ = false;
  close();
}

void TMainForm::CloseButtonClick() {
  close();
}

// --- moving and collapsing ---------------------------------------------------------------------

void TMainForm::InterfaceBitmapUpperMouseDown(QPoint pos) {
  if (OnWayland()) {
    // The compositor places windows itself; let it move this one.
    if (QWindow* window = windowHandle()) window->startSystemMove();
    return;
  }
  dragActive_ = true;
  dragOrigin_ = pos;
}

void TMainForm::InterfaceBitmapUpperMouseMove(QPoint pos) {
  if (!dragActive_) return;
  move(x() + pos.x() - dragOrigin_.x(), y() + pos.y() - dragOrigin_.y());
}

void TMainForm::InterfaceBitmapUpperMouseUp() {
  dragActive_ = false;
}

void TMainForm::InterfaceBitmapUpperDblClick() {
  savedFormWidth_ = width();
  resize(ui_->LeftPanel->width(), height());
  ui_->LeftPanel->raise();
  ui_->LeftPanel->show();
}

void TMainForm::LeftPanelDblClick() {
  resize(savedFormWidth_, height());
  ui_->LeftPanel->hide();
}

// --- recalculation -----------------------------------------------------------------------------

void TMainForm::CommitEdits() {
  pelmDelegate_->CommitOpenEditor();
  dividentsDelegate_->CommitOpenEditor();
}

void TMainForm::RecalculateAndSave(const QString& path) {
  CommitEdits();
  try {
    pelm::RecalculateAndSave(portfolio_, path);
  } catch (...) {
    // Whatever the recalculation wrote before the failure is shown too.
    ShowTotals(false);
    throw;
  }
  ShowTotals(true);
}

void TMainForm::ShowTotals(bool complete) {
  const TotalLabels& t = portfolio_.Totals;
  SetCaption(ui_->TotalPies, t.TotalPies);
  SetCaption(ui_->TotalPriceFirst, t.TotalPriceFirst);
  SetCaption(ui_->TotalPriceCurrentBuy, t.TotalPriceCurrentBuy);
  SetCaption(ui_->TotalPriceCurrentSell, t.TotalPriceCurrentSell);
  SetTextColor(ui_->TotalProfitilityBuy, t.TotalProfitilityBuyColor);
  SetCaption(ui_->TotalProfitilityBuy, t.TotalProfitilityBuy);
  SetTextColor(ui_->TotalProfitilitySell, t.TotalProfitilitySellColor);
  SetCaption(ui_->TotalProfitilitySell, t.TotalProfitilitySell);
  SetCaption(ui_->DividendsTotal, t.DividendsTotal);
  SetCaption(ui_->TotalProfitilityPercents, t.TotalProfitilityPercents);
  SetCaption(ui_->MiddleDividendPercent, t.MiddleDividendPercent);
  SetCaption(ui_->TotalDividents, t.TotalDividents);
  SetCaption(ui_->FullTotalCurrency, t.FullTotalCurrency);
  ShowExactTotals(complete);
  if (ui_->KeeperRemain->text() != portfolio_.KeeperRemain) {
    ui_->KeeperRemain->setText(portfolio_.KeeperRemain);
  }
}

// Hovering a total shows the sum its caption rounds; nothing after a recalculation that did not
// finish, since the cells may then be newer than the captions.
void TMainForm::ShowExactTotals(bool complete) {
  ExactTotals exact;
  if (complete) exact = ComputeExactTotals(portfolio_);
  const std::pair<FittedLabel*, const QString*> totals[] = {
      {ui_->TotalPies, &exact.TotalPies},
      {ui_->TotalPriceFirst, &exact.TotalPriceFirst},
      {ui_->TotalPriceCurrentBuy, &exact.TotalPriceCurrentBuy},
      {ui_->TotalPriceCurrentSell, &exact.TotalPriceCurrentSell},
      {ui_->TotalProfitilityBuy, &exact.TotalProfitilityBuy},
      {ui_->TotalProfitilitySell, &exact.TotalProfitilitySell},
      {ui_->DividendsTotal, &exact.DividendsTotal},
      {ui_->TotalDividents, &exact.TotalDividents},
      {ui_->FullTotalCurrency, &exact.FullTotalCurrency}};
  for (const auto& [label, text] : totals) label->setToolTip(*text);
}

void TMainForm::PelmGridDblClick() {
  Guard([this] { RecalculateAndSave(iniPath_); });
}

// --- detail panel ------------------------------------------------------------------------------

void TMainForm::PelmGridSelectCell(int row) {
  Guard([this, row] { FillDetailPanel(portfolio_, row, *this); });
}

void TMainForm::Edit1Change(const QString& text) {
  if (noteRow_ >= 0) portfolio_.PelmGrid.SetCell(Pelm::Note, noteRow_, text);
}

void TMainForm::KeeperRemainExit() {
  QString text = ui_->KeeperRemain->text();
  portfolio_.Texts.NormalizeDecimal(text);
  ui_->KeeperRemain->setText(text);
}

void TMainForm::SetKeeperRemain(const QString& text) {
  ui_->KeeperRemain->setText(text);
}

void TMainForm::SetSelectedRow(int row) {
  selectedRow_ = row;
}

void TMainForm::SetHeading(const QString& text) {
  SetCaption(ui_->Label2, text);
}

FittedLabel* TMainForm::Figure(int figure) const {
  FittedLabel* const figures[] = {ui_->Label48, ui_->Label49, ui_->Label50, ui_->Label51,
                                  ui_->Label52, ui_->Label53, ui_->Label54, ui_->Label55};
  return figures[figure];
}

void TMainForm::SetFigureColor(int figure, ColorRef color) {
  SetTextColor(Figure(figure), color);
}

void TMainForm::SetFigureText(int figure, const QString& text) {
  SetCaption(Figure(figure), text);
}

void TMainForm::SetBandColor(ColorRef color) {
  ui_->Shape7->setBrushColor(ToQColor(color));
  ui_->Shape6->setBrushColor(ui_->Shape7->brushColor());
}

void TMainForm::SetYieldColor(ColorRef color) {
  SetTextColor(ui_->Label47, color);
}

void TMainForm::SetYieldText(const QString& text) {
  SetCaption(ui_->Label47, text);
}

void TMainForm::SetNote(int row, const QString& text) {
  noteRow_ = row;
  ui_->Edit1->setText(text);
}

void TMainForm::SetBarWidth(int bar, int width) {
  PelmShape* bars[] = {ui_->Shape8, ui_->Shape9, ui_->Shape10};
  bars[bar]->resize(std::clamp(width, 0, QWIDGETSIZE_MAX), bars[bar]->height());
}

// --- dividend panel ----------------------------------------------------------------------------

void TMainForm::Label20Click() {
  ToggleDividendPanel(*this);
}

int TMainForm::FormWidth() const {
  return width();
}

int TMainForm::ClosedWidth() const {
  return ui_->InterfaceBitmapUpper->width();
}

void TMainForm::SetFormWidth(int width) {
  resize(width, height());
}

void TMainForm::RefreshSnapshotList() {
  ui_->FileListBox1->Refresh();
}

void TMainForm::SetPanelVisible(bool visible) {
  for (QWidget* w : Group(kDividendPanel)) w->setVisible(visible);
}

void TMainForm::SetToolsLeft(int left) {
  for (QWidget* tool : Group(kToolColumn)) tool->move(left, tool->y());
}

void TMainForm::SetCloseButtonLeft(int left) {
  ui_->CloseButton->move(left, ui_->CloseButton->y());
}

void TMainForm::SetToggleCaption(const QString& text) {
  SetCaption(ui_->Label20, text);
}

// --- tool buttons ------------------------------------------------------------------------------

void TMainForm::PressTool(PelmPicture* tool, PelmPicture* pressedLook) {
  savedToolPictures_[tool] = tool->pixmap();
  tool->setPixmap(pressedLook->pixmap());
}

void TMainForm::ReleaseTool(PelmPicture* tool) {
  tool->setPixmap(savedToolPictures_.take(tool));
}

// The note file lives in the folder the program was started from. A missing one is offered to be
// created; nothing that should happen passes without a word.
void TMainForm::NotopadClick() {
  const QString path =
      QDir::toNativeSeparators(QDir::current().absoluteFilePath(QStringLiteral("pelmnote.txt")));
  if (!QFileInfo::exists(path)) {
    if (!env_.boxes->AskYesNo(
            QStringLiteral("Файл заметок не найден:\n%1\nСоздать его?").arg(path))) {
      return;
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) throw WriteError(path);
  }
  if (!env_.shell->OpenDocument(path)) {
    env_.boxes->ShowMessage(
        AppTitle(),
        QStringLiteral("Нет программы, которая открыла бы файл заметок:\n%1").arg(path));
  }
}

void TMainForm::CalculatorClick() {
  const QString program = env_.calculator ? env_.calculator() : QString();
  if (program.isEmpty()) {
    env_.boxes->ShowMessage(AppTitle(),
                            QStringLiteral("Калькулятор не найден. Искали программы: %1.")
                                .arg(CalculatorPrograms().join(QStringLiteral(", "))));
  } else if (!env_.shell->StartProgram(program)) {
    env_.boxes->ShowMessage(AppTitle(),
                            QStringLiteral("Не удалось запустить калькулятор %1.").arg(program));
  }
}

void TMainForm::KameraClick() {
  const QString path = SnapshotPath(env_.shortcutsFolder, env_.clock());
  RecalculateAndSave(path);
  env_.boxes->ShowMessage(QStringLiteral("Сохранение"),
                          QStringLiteral("Состояние сохранено в файл \n") + path);
}

// --- chart view ------------------------------------------------------------------------------

void TMainForm::StatisticClick() {
  chartToggle_.StatisticClick();
}

void TMainForm::RadioButton1Click() {
  chartToggle_.MeasureClick(kMeasureCurrentValue);
}
void TMainForm::RadioButton2Click() {
  chartToggle_.MeasureClick(kMeasureDividendSum);
}
void TMainForm::RadioButton3Click() {
  chartToggle_.MeasureClick(kMeasureDividendYield);
}
void TMainForm::RadioButton4Click() {
  chartToggle_.KindClick(0);
}
void TMainForm::RadioButton5Click() {
  chartToggle_.KindClick(1);
}
void TMainForm::RadioButton6Click() {
  chartToggle_.HistoryClick();
}

void TMainForm::ToggleTableView() {
  // PelmGrid leads; the rest follow it.
  const bool visible = !ui_->PelmGrid->isVisibleTo(this);
  for (QWidget* w : Group(kTableView)) w->setVisible(visible);
  // Out of sight is not enough: hidden, the other view's controls take no Tab and no arrow key.
  for (QWidget* w : Group(kChartBlock)) w->setVisible(!visible);
  // The two charts share one place: only the one the measure asks for shows.
  if (!visible) {
    ui_->HistoryChart1->setVisible(historyShown_);
    ui_->Chart1->setVisible(!historyShown_);
  }
}

void TMainForm::MoveChartBlock(int dy) {
  for (QWidget* w : Group(kChartBlock)) w->move(w->x(), w->y() + dy);
}

void TMainForm::SetStatisticPressed(bool pressed) {
  if (pressed) {
    ui_->buff->setPixmap(ui_->Statistic->pixmap());
    ui_->Statistic->setPixmap(ui_->stat1->pixmap());
  } else {
    ui_->Statistic->setPixmap(ui_->buff->pixmap());
  }
}

int TMainForm::CheckedMeasure() const {
  if (ui_->RadioButton1->isChecked()) return kMeasureCurrentValue;
  if (ui_->RadioButton2->isChecked()) return kMeasureDividendSum;
  if (ui_->RadioButton3->isChecked()) return kMeasureDividendYield;
  if (ui_->RadioButton6->isChecked()) return kMeasureHistory;
  return -1;
}

ChartSeries& TMainForm::Series(int index) {
  return ui_->Chart1->Series(index);
}

QString TMainForm::SnapshotFolder() const {
  return env_.shortcutsFolder;
}

QDateTime TMainForm::Now() const {
  return env_.clock();
}

void TMainForm::ShowHistory(const HistoryChartData& data) {
  historyShown_ = true;
  ui_->HistoryChart1->SetData(data);
  ui_->HistoryChart1->show();
  ui_->Chart1->hide();
  ui_->Panel1->setEnabled(false);
}

void TMainForm::HideHistory() {
  historyShown_ = false;
  ui_->HistoryChart1->hide();
  ui_->Chart1->show();
  ui_->Panel1->setEnabled(true);
}

const QList<QWidget*>& TMainForm::Group(const char* name) const {
  static const QList<QWidget*> kNone;
  const auto found = groups_.constFind(QLatin1String(name));
  return found == groups_.cend() ? kNone : *found;
}

// --- events ------------------------------------------------------------------------------------

// Escape leaves the chart view; in the table view it stays with the controls (a cell edit).
void TMainForm::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier &&
      ui_->Chart1->isVisibleTo(this)) {
    Guard([this] { StatisticClick(); });
    return;
  }
  QWidget::keyPressEvent(event);
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ui_->KeeperRemain && event->type() == QEvent::FocusOut) {
    Guard([this] { KeeperRemainExit(); });
  } else if (watched == ui_->Label20 && event->type() == QEvent::MouseButtonRelease) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() == Qt::LeftButton &&
        ui_->Label20->rect().contains(mouse->position().toPoint())) {
      Guard([this] { Label20Click(); });
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace pelm
