// What a screen reader is told: every control it can reach has a role and a Russian name, the
// table's columns go by their headings and each total says what it totals.
#include <QAccessible>
#include <QAccessibleTableInterface>

#include "form_fixture.h"

namespace pelm::testing {
namespace {

class AccessibilityTest : public FormTest {
 protected:
  // Every interface under `root` shown on the screen; a table's or list's items are read by
  // their content and headings, so the walk stops at the table or list.
  static void Walk(QAccessibleInterface* root, std::vector<QAccessibleInterface*>& out) {
    for (int i = 0; i < root->childCount(); ++i) {
      QAccessibleInterface* child = root->child(i);
      if (child == nullptr || child->state().invisible) continue;
      out.push_back(child);
      if (child->role() != QAccessible::Table && child->role() != QAccessible::List) {
        Walk(child, out);
      }
    }
  }
  static bool HasCyrillic(const QString& text) {
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return c.script() == QChar::Script_Cyrillic; });
  }
};

TEST_F(AccessibilityTest, EveryControlHasARoleAndARussianName) {
  WriteIni(FiveHoldingsIni());
  Open();
  std::vector<QAccessibleInterface*> shown;
  QAccessibleInterface* window = QAccessible::queryAccessibleInterface(form.get());
  ASSERT_NE(window, nullptr);
  Walk(window, shown);

  const QAccessible::Role controls[] = {QAccessible::Button,      QAccessible::PushButton,
                                        QAccessible::RadioButton, QAccessible::EditableText,
                                        QAccessible::Table,       QAccessible::List};
  int buttons = 0;
  for (QAccessibleInterface* item : shown) {
    const QAccessible::Role role = item->role();
    const bool control =
        std::find(std::begin(controls), std::end(controls), role) != std::end(controls);
    if (!control && !item->state().focusable) continue;
    const QObject* object = item->object();
    SCOPED_TRACE(object != nullptr ? object->objectName().toStdString() : std::string("?"));
    EXPECT_NE(role, QAccessible::Client);
    EXPECT_TRUE(HasCyrillic(item->text(QAccessible::Name)))
        << item->text(QAccessible::Name).toStdString();
    if (role == QAccessible::Button) {
      ++buttons;
      EXPECT_TRUE(item->actionInterface() != nullptr &&
                  item->actionInterface()->actionNames().contains(
                      QAccessibleActionInterface::pressAction()));
    }
  }
  EXPECT_EQ(buttons, 5);  // the four tools and the close button

  // The snapshot button says its shortcut; pressing it as a screen reader does takes a snapshot.
  QAccessibleInterface* kamera = QAccessible::queryAccessibleInterface(ui().Kamera);
  EXPECT_EQ(kamera->text(QAccessible::Accelerator), QStringLiteral("Ctrl+Shift+S"));
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Shortcuts")));
  kamera->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_EQ(boxes->messages.size(), 1u);
}

TEST_F(AccessibilityTest, ColumnsGoByTheirHeadingsAndTotalsByTheirColumns) {
  WriteIni(FiveHoldingsIni());
  Open();
  QAccessibleTableInterface* table =
      QAccessible::queryAccessibleInterface(ui().PelmGrid)->tableInterface();
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(table->columnCount(), Pelm::kColumns);
  EXPECT_EQ(table->columnDescription(0), QStringLiteral("инструмент"));
  EXPECT_EQ(table->columnDescription(6), QStringLiteral("цена пакета, пок."));
  EXPECT_EQ(table->columnDescription(13), QStringLiteral("примечание"));
  QAccessibleTableInterface* dividends =
      QAccessible::queryAccessibleInterface(panelUi().DividentsGrid)->tableInterface();
  EXPECT_EQ(dividends->columnDescription(1), QStringLiteral("сумма"));

  EXPECT_EQ(QAccessible::queryAccessibleInterface(ui().TotalPriceFirst)->text(QAccessible::Name),
            QStringLiteral("всего, цена пакета, нач.: ") + ui().TotalPriceFirst->text());
  EXPECT_EQ(QAccessible::queryAccessibleInterface(ui().KeeperRemain)->text(QAccessible::Name),
            QStringLiteral("на кошельке"));
}

}  // namespace
}  // namespace pelm::testing
