// The grid: rows of texts in columns without header or grid lines, one current
// row drawn in its own colours, and the text colour of the second column given
// by a rule over the row: an added row takes its colour, and a changed row
// has the rule recomputed for every row.
#include "platform/internal.h"
#include "platform/window_widget.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTableWidget>

namespace zolvaro::detail {

namespace {

// Draws every cell itself: the current row in its two colours, the others in
// the grid's background and the cell's own text colour.
class CellPainter : public QStyledItemDelegate {
public:
    // The three colours are converted once here, so a painter keeps the colours it was made with.
    CellPainter(const GridOptions& options, QObject* parent)
        : QStyledItemDelegate(parent), background_(toQColor(options.background)),
          currentBackground_(toQColor(options.currentBackground)),
          currentText_(toQColor(options.currentText)) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // The current row is recognised by its selected state, not by the view's current index.
        // This relies on configure choosing whole-row, single selection, which gives every cell of
        // one row that state.
        const bool current = option.state & QStyle::State_Selected;
        painter->fillRect(option.rect, current ? currentBackground_ : background_);
        const QVariant foreground = index.data(Qt::ForegroundRole);
        // The rule's colour is ignored while a row is current; it stays stored in the item and
        // shows again when another row becomes current.
        painter->setPen(current ? currentText_ : foreground.value<QBrush>().color());
        painter->setFont(option.font);
        const auto alignment = Qt::Alignment(index.data(Qt::TextAlignmentRole).toInt());
        // The text keeps two pixels free at the left and right: a cell 100 pixels wide leaves 96
        // for it.
        painter->drawText(option.rect.adjusted(2, 0, -2, 0), alignment,
                          index.data(Qt::DisplayRole).toString());
    }

private:
    QColor background_;
    QColor currentBackground_;
    QColor currentText_;
};

// The view itself, changed only in how it handles focus, its focus ring and the Enter key.
// GridControl fills in the two public fields after construction.
class GridWidget : public QTableWidget {
public:
    explicit GridWidget(QWidget* parent) : QTableWidget(parent) {}
    std::function<void()> onEnter;
    std::pair<QColor, QColor> focusColours;

protected:
    // Taking the focus makes no row current (the item view would make the
    // first one current).
    void focusInEvent(QFocusEvent* event) override {
        // Calls the scroll area's handler directly, passing over the item view's. That one would
        // also have repainted the viewport, so the repaint that shows the ring is requested here.
        QAbstractScrollArea::focusInEvent(event);
        viewport()->update();
    }

    // While the keyboard is in use the focused grid is marked by a ring
    // inside its edge, in the current row's colours.
    void paintEvent(QPaintEvent* event) override {
        // The rows are painted first, since their backgrounds would otherwise cover the ring.
        QTableWidget::paintEvent(event);
        if (!hasFocus() || !keyboardCuesShown())
            return;
        QPainter painter(viewport());
        paintFocusMark(painter, viewport()->rect(), focusColours.first, focusColours.second);
    }

    void keyPressEvent(QKeyEvent* event) override {
        // Both Enter keys, main and keypad, end here once onEnter is set, and the table's own
        // handling of them is skipped.
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && onEnter) {
            event->accept();
            onEnter();
            return;
        }
        QTableWidget::keyPressEvent(event);
    }
};

class GridControl : public WidgetControl {
public:
    GridControl(WindowRecord& window, const std::string& name, GridWidget* grid,
                const GridOptions& options)
        : WidgetControl(window, name, grid), grid_(grid), options_(options) {
        configure();
        // A move to another column of the same row also raises this signal, hence the comparison.
        // The handlers capture this control and read options_, so it must still exist whenever the
        // grid raises a signal.
        QObject::connect(grid, &QTableWidget::currentCellChanged,
                         [this](int row, int, int previous, int) {
                             if (row != previous)
                                 runAction(options_.onChange);
                         });
        QObject::connect(grid, &QTableWidget::cellDoubleClicked,
                         [this] { runAction(options_.onDoubleClick); });
        grid->onEnter = [this] { runAction(options_.onEnter); };
        grid->focusColours = {toQColor(options.currentBackground), toQColor(options.background)};
    }

    PropertyValue get(const std::string& property, int index) const override {
        // With no current row the widget reports -1, which becomes 0; its row 2 becomes 3.
        if (property == "VALUE" || property == "ROW")
            return grid_->currentRow() + 1;
        if (property == "ITEMCOUNT")
            return grid_->rowCount();
        if (property == "ITEM")
            return row(index);
        return WidgetControl::get(property, index);
    }

    bool set(const std::string& property, int index, const PropertyValue& value) override {
        if (property == "VALUE" || property == "ROW") {
            const int row = value.integer();
            // 0 is allowed and means no current row. With three rows, 0 to 3 are accepted and 4 is
            // refused.
            if (row < 0 || row > grid_->rowCount())
                return false;
            // Setting the row that is already current succeeds without touching the widget, so
            // onChange does not run. Row 0 becomes cell (-1, -1), which leaves no cell current.
            if (row != grid_->currentRow() + 1)
                grid_->setCurrentCell(row - 1, row == 0 ? -1 : grid_->columnCount() - 1);
            return true;
        }
        if (property == "ITEM") {
            if (index < 1 || index > grid_->rowCount())
                return false;
            // The order matters: fillRow resets the whole row to the plain font colour, and
            // recolour then puts the rule's colour back.
            fillRow(index - 1, value.texts());
            recolour();
            return true;
        }
        return WidgetControl::set(property, index, value);
    }

    bool invoke(const std::string& method, const PropertyValue& argument) override {
        if (method == "ADDITEM") {
            const int row = grid_->rowCount();
            // The row must exist before fillRow can place items in it. In a grid of five rows the
            // new one is 5 for the widget and 6 for recolourRow.
            grid_->insertRow(row);
            fillRow(row, argument.texts());
            recolourRow(row + 1); // the rows above are as they were: filling stays linear
        } else if (method == "DELETEALLITEMS") {
            grid_->setRowCount(0);
        } else {
            return WidgetControl::invoke(method, argument);
        }
        return true;
    }

private:
    void configure() {
        const int columns = static_cast<int>(options_.columnWidths.size());
        grid_->setColumnCount(columns);
        for (int column = 0; column < columns; ++column) {
            grid_->setColumnWidth(column, options_.columnWidths[column]);
            // A width of 0 hides the column but keeps its texts: ITEM still returns them and the
            // colour rule still receives them.
            grid_->setColumnHidden(column, options_.columnWidths[column] == 0);
        }
        grid_->horizontalHeader()->hide();
        grid_->verticalHeader()->hide();
        grid_->setShowGrid(false);
        grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
        grid_->setSelectionMode(QAbstractItemView::SingleSelection);
        grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
        // Tab leaves the grid for the next control (rows are for the arrows).
        grid_->setTabKeyNavigation(false);
        // The height is measured from the font the grid has at this moment, plus four pixels.
        grid_->verticalHeader()->setDefaultSectionSize(grid_->fontMetrics().height() + 4);
        // The view does not own its delegate; the grid is passed as parent so that the painter is
        // deleted with it.
        grid_->setItemDelegate(new CellPainter(options_, grid_));
        QPalette palette = grid_->palette();
        // Active and inactive windows get the same colours, so the grid looks alike when its
        // window loses activation.
        for (auto group : {QPalette::Active, QPalette::Inactive}) {
            palette.setColor(group, QPalette::Base, toQColor(options_.background));
            palette.setColor(group, QPalette::Text, toQColor(options_.fontColour));
            palette.setColor(group, QPalette::Highlight, toQColor(options_.currentBackground));
            palette.setColor(group, QPalette::HighlightedText, toQColor(options_.currentText));
        }
        palette.setColor(QPalette::Disabled, QPalette::Base, toQColor(options_.background));
        grid_->setPalette(palette);
    }

    // Returns one text per column, hidden ones included, or an empty list when the index is
    // outside 1 to the row count.
    std::vector<std::string> row(int index) const {
        std::vector<std::string> texts;
        if (index < 1 || index > grid_->rowCount())
            return texts;
        for (int column = 0; column < grid_->columnCount(); ++column) {
            const QTableWidgetItem* item = grid_->item(index - 1, column);
            texts.push_back(item == nullptr ? "" : fromQt(item->text()));
        }
        return texts;
    }

    void fillRow(int row, const std::vector<std::string>& texts) {
        for (int column = 0; column < grid_->columnCount(); ++column) {
            // Missing texts give empty cells and surplus ones get no cell: two texts in three
            // columns leave the third blank. Each call makes new items; setItem takes ownership
            // and deletes the item it replaces.
            auto* item = new QTableWidgetItem(
                column < static_cast<int>(texts.size()) ? toQt(texts[column]) : QString());
            const auto alignment = column < static_cast<int>(options_.columnAlignments.size())
                                       ? options_.columnAlignments[column]
                                       : Alignment::Left;
            item->setTextAlignment(toQtAlignment(alignment) | Qt::AlignVCenter);
            item->setForeground(toQColor(options_.fontColour));
            grid_->setItem(row, column, item);
        }
        if (options_.rowAccessibleText) {
            const QString spoken = toQt(options_.rowAccessibleText(texts));
            // Each cell carries the text for the whole row. This needs the loop above to have
            // finished, as it creates the items used here.
            for (int column = 0; column < grid_->columnCount(); ++column)
                grid_->item(row, column)->setData(Qt::AccessibleTextRole, spoken);
        }
    }

    // The second column of every row takes the rule's colour. A changed row
    // recolours them all, since the rule may read more than the row itself.
    void recolour() {
        for (int index = 1; index <= grid_->rowCount(); ++index)
            recolourRow(index);
    }

    void recolourRow(int index) {
        if (!options_.secondColumnColour || grid_->columnCount() < 2)
            return;
        // The rule sees the texts read back from the cells, so it gets exactly one per column
        // however many were supplied.
        if (QTableWidgetItem* item = grid_->item(index - 1, 1))
            item->setForeground(toQColor(options_.secondColumnColour(row(index))));
    }

    GridWidget* grid_;
    GridOptions options_;
};

} // namespace

} // namespace zolvaro::detail

namespace zolvaro {

using namespace detail;

bool DEFINEGRID(const std::string& window, const std::string& name, Placement placement,
                const GridOptions& options) {
    // The font is passed separately because GridControl never applies options.font itself.
    return defineWidgetControl<GridWidget, GridControl>(window, name, placement, options.font,
                                                        options);
}

} // namespace zolvaro
