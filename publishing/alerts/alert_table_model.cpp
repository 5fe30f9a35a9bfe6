/*
 * Lays a Qt table model over a TextGrid without copying it. Counts and display texts are read from
 * the grid on every call, so a change made to the grid directly must be announced through
 * rangee_modifiee or recharge before the views repaint. Adding and removing rows wrap the grid's
 * own change in Qt's begin and end notifications.
 */
#include "publishing/alerts/alert_table_model.h"

AlertTableModel::AlertTableModel(TextGrid& grid, QObject* parent)
    : QAbstractTableModel(parent), grid_(grid) {}

int AlertTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : grid_.rowCount();
}

int AlertTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : grid_.colCount();
}

QVariant AlertTableModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid())
        return {};
    // The grid takes column then row, the reverse of QModelIndex's row and column.
    return grid_.cell(index.column(), index.row());
}

void AlertTableModel::ajoute_rangee() {
    const int rangee = grid_.rowCount();
    beginInsertRows({}, rangee, rangee);
    grid_.setRowCount(rangee + 1);
    endInsertRows();
}

void AlertTableModel::supprime_rangee(int rangee) {
    // Out-of-range rows are ignored, and the last remaining row is never removed.
    if (rangee < 0 || rangee >= grid_.rowCount() || grid_.rowCount() == 1)
        return;
    beginRemoveRows({}, rangee, rangee);
    grid_.removeRow(rangee);
    endRemoveRows();
}

void AlertTableModel::vide_rangee(int rangee) {
    for (int col = 0; col < grid_.colCount(); ++col)
        grid_.setCell(col, rangee, QString());
    rangee_modifiee(rangee);
}

void AlertTableModel::rangee_modifiee(int rangee) {
    emit dataChanged(index(rangee, 0), index(rangee, grid_.colCount() - 1));
}

void AlertTableModel::recharge() {
    // The model holds no data of its own, so a reset is only a notice that makes views read every
    // count and cell again.
    beginResetModel();
    endResetModel();
}
