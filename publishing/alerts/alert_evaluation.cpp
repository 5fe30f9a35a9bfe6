/*
 * Checks the alert table's rows against the monitored values, sends one mail for each pass that
 * fired any row, and re-arms after-delay rows every second. mail_alerte reads each row's hidden
 * index cells into a Condition and compares the monitored value; declenche_alerte then checks the
 * time window and the mode: manual rows are made inactive, and after-delay rows get a re-arm time
 * in their cell and a wait in attentes_. Timer_mailTimer finds each row's wait by the row's whole
 * cell texts, so a wait follows a row that moved, and writes "0" once the moment has passed.
 */
#include "publishing/alerts/alert_evaluation.h"

#include "platform/base/int_text.h"
#include "platform/base/regional.h"
#include "publishing/alerts/alert_table.h"
#include "publishing/alerts/reactivation.h"

#include <algorithm>

namespace {

using namespace alert_table;

// With quantite below 8 and compteur below 2, quantite * 2 + compteur stays within 0 to 15.
constexpr int kSignes = 6;
constexpr int kQuantites = 8;
constexpr int kCompteurs = 2;

struct Condition {
    int quantite;
    int compteur;
    int signe;
    int32_t seuil;
};

// The row's condition, or nothing when it cannot be evaluated.
std::optional<Condition> condition(const TextGrid& grid, int row) {
    const std::optional<int32_t> q = parseInt32(grid.cell(col_indice_quantite, row));
    const std::optional<int32_t> m = parseInt32(grid.cell(col_indice_compteur, row));
    const std::optional<int32_t> s = parseInt32(grid.cell(col_indice_signe, row));
    // An index that does not parse or is out of range skips the row, so the lookup in mail_alerte
    // stays within these bounds.
    if (!q || !m || !s || *s < 0 || *s >= kSignes || *q < 0 || *q >= kQuantites || *m < 0 ||
        *m >= kCompteurs)
        return std::nullopt;
    std::optional<int32_t> t = parseInt32(grid.cell(col_seuil, row));
    if (!t)
        return std::nullopt;
    // The notice list's only entry, "OUI", is stored as position 0; the
    // monitored value is 1 during a notice.
    if (*q == quantite::preavis_ejp && *t == 0)
        t = 1;
    return Condition{*q, *m, *s, *t};
}

bool remplie(int signe, int32_t v, int32_t t) {
    // Signs 0 to 4 are <, <=, ==, > and >=; any other sign is !=. With sign 3, value 12 and
    // threshold 10, the condition holds.
    switch (signe) {
    case 0:
        return v < t;
    case 1:
        return v <= t;
    case 2:
        return v == t;
    case 3:
        return v > t;
    case 4:
        return v >= t;
    default:
        return v != t;
    }
}

// Inside the window when the time of day lies strictly between its bounds,
// to the millisecond; a window whose end is not after its start holds no
// time. Nothing when a bound does not read as a time.
std::optional<bool> dans_plage(const TextGrid& grid, int row, const QTime& maintenant) {
    // A window cell other than "1" means no window, so the row is always inside.
    if (grid.cell(col_plage, row) != u"1")
        return true;
    const std::optional<QTime> debut = regional::readTime(grid.cell(col_debut, row));
    const std::optional<QTime> fin = regional::readTime(grid.cell(col_fin, row));
    if (!debut || !fin)
        return std::nullopt;
    // With a window from 08:00:00 to 18:00:00, exactly 08:00:00.000 is outside and 08:00:00.001 is
    // inside.
    return *debut < maintenant && maintenant < *fin;
}

QDateTime a_la_seconde(const QDateTime& moment) {
    // Drops the milliseconds, so 12:00:05.730 becomes 12:00:05.000.
    return moment.addMSecs(-moment.time().msec());
}

// The first moment, from now's second on, whose time of day is the one given.
QDateTime prochaine(const QDateTime& maintenant, const QTime& heure) {
    const QDateTime seconde = a_la_seconde(maintenant);
    const QDateTime jour(seconde.date(), heure);
    // At 23:59:30.400, heure 00:00:10 gives tomorrow's 00:00:10, while heure 23:59:30 gives today,
    // because an equal time is not earlier.
    return jour < seconde ? QDateTime(seconde.date().addDays(1), heure) : jour;
}

} // namespace

MailAlerts::MailAlerts(MailAlertsContext context, MailAlertsHooks hooks)
    : c_(context), hooks_(std::move(hooks)) {}

bool MailAlerts::actif() const {
    return c_.settings.mail_actif == 1 && c_.settings.mail_tableau_vide != u"OUI";
}

void MailAlerts::mail_alerte() {
    bool declenchee = false;
    for (int row = 0; row < c_.settings.nb_alertes; ++row) {
        const std::optional<Condition> cond = condition(c_.StringGrid_prog, row);
        if (!cond)
            continue;
        // Two values per quantity with the meter as the low index: quantity 3 and meter 1 read
        // entry 7.
        const int32_t v =
            c_.readings.valeurs_surveillees[size_t(cond->quantite * 2 + cond->compteur)];
        // Every row is tried even after one has fired, so a single mail carries every line of the
        // pass.
        if (remplie(cond->signe, v, cond->seuil) && declenche_alerte(row, v))
            declenchee = true;
    }
    if (!declenchee)
        return;
    // If the hook throws, restart is skipped and the body keeps this pass's lines.
    hooks_.envoie_mail();
    c_.Memo_alerte.restart(c_.settings.mail_entete);
}

bool MailAlerts::declenche_alerte(int32_t rangee, int32_t valeur) {
    TextGrid& grid = c_.StringGrid_prog;
    const QDateTime maintenant = c_.clock.now();
    const std::optional<bool> dedans = dans_plage(grid, rangee, maintenant.time());
    // A window bound that does not parse counts as outside.
    if (!dedans || !*dedans)
        return false;
    const QString mode = grid.cell(col_mode, rangee);
    // A manual row fires only while it is active and is made inactive here, so the next packet
    // does not fire it again.
    if (grid.cell(col_active, rangee) == u"1" && mode == u"1") {
        c_.Memo_alerte.append(grid.cell(col_message, rangee));
        grid.setCell(col_active, rangee, QStringLiteral("0"));
        grid.setCell(col_etat, rangee, QStringLiteral("Inactif"));
    } else if (grid.cell(col_rearmement, rangee) == u"0" && mode == u"0") {
        c_.Memo_alerte.append(
            grid.cell(col_message, rangee).replace(QLatin1String("%V"), QString::number(valeur)));
        // If the setting maps to 15 minutes, the delay is 900 s: a row fired at 10:20:05.600 is
        // re-armed at 10:35:05.
        const int64_t delai = int64_t(reactivation::minutes(c_.settings.alerte_reactivation)) * 60;
        const QDateTime rearmement = a_la_seconde(maintenant.addSecs(delai));
        grid.setCell(col_rearmement, rangee, regional::longTime(rearmement.time()));
        // Stale waits are dropped before the new one is added, so waits for rows that were removed
        // or edited do not pile up.
        oublie_attentes_perimees();
        // The cells are read after the re-arm cell was written, so prend_attente later matches the
        // very texts the timer sees.
        attentes_.push_back({maintenant, rearmement, cellules(rangee)});
    } else {
        return false;
    }
    if (hooks_.rangee_modifiee)
        hooks_.rangee_modifiee(rangee);
    return true;
}

QStringList MailAlerts::cellules(int rangee) const {
    QStringList texts;
    for (int col = 0; col < kColumnCount; ++col)
        texts << c_.StringGrid_prog.cell(col, rangee);
    return texts;
}

void MailAlerts::oublie_attentes_perimees() {
    // A wait survives as long as any row from 0 to nb_alertes - 1 holds exactly its cells.
    std::erase_if(attentes_, [this](const Attente& attente) {
        for (int row = 0; row < c_.settings.nb_alertes; ++row)
            if (cellules(row) == attente.cellules)
                return false;
        return true;
    });
}

MailAlerts::Attente MailAlerts::prend_attente(int rangee, const QTime& heure,
                                              const QDateTime& maintenant) {
    const QStringList texts = cellules(rangee);
    // The first matching wait is taken out; a row without one, such as a hand-edited re-arm time,
    // gets a wait that ends at the next time that time of day comes.
    const auto kept = std::find_if(attentes_.begin(), attentes_.end(), [&](const Attente& attente) {
        return attente.cellules == texts;
    });
    if (kept == attentes_.end())
        return {maintenant, prochaine(maintenant, heure), texts};
    Attente attente = *kept;
    attentes_.erase(kept);
    return attente;
}

void MailAlerts::Timer_mailTimer() {
    if (!actif())
        return;
    const QDateTime maintenant = c_.clock.now();
    TextGrid& grid = c_.StringGrid_prog;
    std::vector<Attente> encore;
    for (int row = 0; row < c_.settings.nb_alertes; ++row) {
        const std::optional<QTime> heure = regional::readTime(grid.cell(col_rearmement, row));
        if (!heure)
            continue;
        Attente attente = prend_attente(row, *heure, maintenant);
        // The clock went back: the full delay restarts from now. A row fired at 10:00:00 to re-arm
        // at 10:15:00, seen at 09:50:00.200, now re-arms at 10:05:00.
        if (maintenant < attente.declenchement) {
            attente.rearmement = a_la_seconde(
                maintenant.addMSecs(attente.declenchement.msecsTo(attente.rearmement)));
            attente.declenchement = maintenant;
            grid.setCell(col_rearmement, row, regional::longTime(attente.rearmement.time()));
            // The re-arm cell has just changed, so the texts that identify the wait are taken
            // again.
            attente.cellules = cellules(row);
        }
        // Using >= lets a late tick still re-arm the row; "0" lets the row fire again.
        if (maintenant >= attente.rearmement)
            grid.setCell(col_rearmement, row, QStringLiteral("0"));
        else
            encore.push_back(std::move(attente));
    }
    // Waits that no row took this tick are dropped, along with the waits of rows just re-armed.
    attentes_ = std::move(encore);
}
