#pragma once

#include "platform/base/text_grid.h"

#include <QAbstractTableModel>

// The alert table as the dialog's grid shows it: read-only, one row per
// grid row, always the live cells.
class AlertTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit AlertTableModel(TextGrid& grid, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // A row more at the end, empty.
    void ajoute_rangee();
    // Removes the row as the grid does: the only row keeps its texts.
    void supprime_rangee(int rangee);
    void vide_rangee(int rangee);
    // Cells changed behind the model.
    void rangee_modifiee(int rangee);
    // Rows changed behind the model (the settings were loaded).
    void recharge();

private:
    TextGrid& grid_;
};
