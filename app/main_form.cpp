#include "app/main_form.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QShortcut>
#include <QWindow>
#include <cstdio>

#include "app/grid_model.h"
#include "app/snapshot.h"
#include "charts/chart.h"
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

constexpr int kDividendPanelWidth = 229;
constexpr int kChartShift = 386;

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
  pelmDelegate_ = BindGrid(ui_->PelmGrid, portfolio_.PelmGrid,
                           {75, 27, 37, 37, 37, 37, 37, 37, 37, 37, 37, 37, 37, 120});
  dividentsDelegate_ = BindGrid(ui_->DividentsGrid, portfolio_.DividentsGrid, {95, 35, 46});
  ui_->PelmGrid->setCurrentIndex(ui_->PelmGrid->model()->index(0, 0));

  ui_->RPanel->move(581, ui_->RPanel->y());
  ui_->DividentsGrid->move(600, ui_->DividentsGrid->y());
  ui_->Shape3->move(600, ui_->Shape3->y());
  ui_->Label23->move(ui_->Shape3->x() + 5, ui_->Label23->y());
  ui_->FileListBox1->move(600, ui_->FileListBox1->y());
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
    connect(skin, &PelmPicture::mousePressed, this, [this, skin](Qt::MouseButton, QPoint pos) {
      InterfaceBitmapUpperMouseDown(skin, pos);
    });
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
            if (current.isValid()) PelmGridSelectCell(current.column(), current.row());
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
                               Choice{ui_->RadioButton5, &TMainForm::RadioButton5Click}}) {
    connect(choice.button, &QRadioButton::toggled, this, [this, choice](bool checked) {
      if (checked) Guard([this, choice] { (this->*choice.click)(); });
    });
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
    PelmGridSelectCell(0, 0);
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

void TMainForm::InterfaceBitmapUpperMouseDown(PelmPicture*, QPoint pos) {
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

void TMainForm::PelmGridSelectCell(int, int row) {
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
  const int closedWidth = ui_->InterfaceBitmapUpper->width();
  const bool open = width() > closedWidth;
  QWidget* panel[] = {ui_->Label23, ui_->Shape3, ui_->DividentsGrid, ui_->FileListBox1,
                      ui_->RPanel};
  if (!open) ui_->FileListBox1->Refresh();
  for (QWidget* w : panel) w->setVisible(!open);
  resize(open ? closedWidth : closedWidth + kDividendPanelWidth, height());
  const int toolLeft = open ? 581 : 810;
  for (QWidget* tool : {ui_->Notopad, ui_->Calculator, ui_->Kamera, ui_->Statistic}) {
    tool->move(toolLeft, tool->y());
  }
  ui_->CloseButton->move(open ? 596 : 824, ui_->CloseButton->y());
  SetCaption(ui_->Label20, open ? QStringLiteral("дивиденды >>") : QStringLiteral("дивиденды <<"));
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

QList<QWidget*> TMainForm::TableView() const {
  const Ui::TMainForm& u = *ui_;
  return {u.PelmGrid, u.Shape1, u.Shape2,
          // headings
          u.Label4, u.Label5, u.Label15, u.Label7, u.Label8, u.Label25, u.Label26, u.Label9,
          u.Label28, u.Label29, u.Label10, u.Label30, u.Label31, u.Label20, u.Label21, u.Label27,
          u.Label22, u.Bevel2, u.Bevel6, u.Bevel7, u.Bevel3,
          // totals row
          u.Label6, u.TotalPies, u.TotalPriceFirst, u.TotalPriceCurrentBuy, u.TotalPriceCurrentSell,
          u.TotalProfitilityBuy, u.TotalProfitilitySell, u.DividendsTotal,
          // detail panel
          u.Shape7, u.Shape6, u.Label2, u.Label42, u.Label47, u.Label24, u.Label32, u.Label39,
          u.Label33, u.Label38, u.Label34, u.Label36, u.Label40, u.Label35, u.Label37, u.Label41,
          u.Label48, u.Label49, u.Label50, u.Label51, u.Label52, u.Label53, u.Label54, u.Label55,
          u.Bevel5, u.Bevel8, u.Bevel9, u.Bevel4, u.Label46, u.Edit1, u.Shape8, u.Shape9, u.Shape10,
          // money summary
          u.Shape5, u.Label19, u.FullTotalCurrency, u.Label3, u.KeeperRemain, u.Label13,
          u.TotalDividents, u.Label1, u.MiddleDividendPercent, u.Label17,
          u.TotalProfitilityPercents};
}

QList<QWidget*> TMainForm::ChartBlock() const {
  const Ui::TMainForm& u = *ui_;
  return {u.Chart1,  u.RadioButton1, u.RadioButton2, u.RadioButton3, u.Label11, u.Label18,
          u.Label12, u.Label43,      u.Label16,      u.Shape4,       u.Bevel1,  u.Panel1};
}

void TMainForm::ToggleTableView() {
  const bool visible = !ui_->PelmGrid->isVisibleTo(this);
  for (QWidget* w : TableView()) w->setVisible(visible);
}

void TMainForm::StatisticClick() {
  ToggleTableView();
  colorGenerator_.RandomizeChartColors(chartColors_);
  if (chartShown_) {
    for (QWidget* w : ChartBlock()) w->move(w->x(), w->y() + kChartShift);
    ui_->Statistic->setPixmap(ui_->buff->pixmap());
    chartShown_ = false;
    return;
  }
  for (QWidget* w : ChartBlock()) w->move(w->x(), w->y() - kChartShift);
  // The view switches even when the fill stops at an unreadable cell; the error shows after.
  std::exception_ptr failure;
  try {
    FillByCheckedMeasure();
  } catch (...) {
    failure = std::current_exception();
  }
  ui_->buff->setPixmap(ui_->Statistic->pixmap());
  ui_->Statistic->setPixmap(ui_->stat1->pixmap());
  chartShown_ = true;
  if (failure) std::rethrow_exception(failure);
}

void TMainForm::FillByMeasure(int column) {
  FillSeries(ui_->Chart1->Series(activeSeries_), portfolio_.PelmGrid, portfolio_.Texts,
             chartColors_, column);
}

void TMainForm::FillByCheckedMeasure() {
  if (ui_->RadioButton1->isChecked()) {
    RadioButton1Click();
  } else if (ui_->RadioButton2->isChecked()) {
    RadioButton2Click();
  } else if (ui_->RadioButton3->isChecked()) {
    RadioButton3Click();
  }
}

void TMainForm::RadioButton1Click() {
  FillByMeasure(kMeasureCurrentValue);
}
void TMainForm::RadioButton2Click() {
  FillByMeasure(kMeasureDividendSum);
}
void TMainForm::RadioButton3Click() {
  FillByMeasure(kMeasureDividendYield);
}

void TMainForm::SwitchChartKind(int series) {
  ui_->Chart1->Series(activeSeries_).Clear();
  activeSeries_ = series;
  FillByCheckedMeasure();
}

void TMainForm::RadioButton4Click() {
  SwitchChartKind(0);
}
void TMainForm::RadioButton5Click() {
  SwitchChartKind(1);
}

// --- events ------------------------------------------------------------------------------------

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
