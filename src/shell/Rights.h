#pragma once
// The rights of the users table as data: the tabs and boxes of the users register, the members that a
// group box sets, and which boxes and tabs an edition offers. The menus read the same columns.

#include "shell/Edition.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

namespace zc::shell {

struct RightBox {
    const char* column;   // column of us, lower case
    const char* caption;
    bool group = false;   // a group box: sets its members
};

struct RightsTab {
    const char* name;
    std::vector<RightBox> boxes;
};

// The tabs of the users register in their order.
const std::vector<RightsTab>& rightsTabs();

// Members a group box sets; "serie" and "cad_obscli" join CADASTROS by the school and credit switches.
QStringList groupMembers(const QString& groupColumn, const SystemSwitches& sw);

// The reduced register of the fair edition: its own tabs, captions and group members (some members,
// such as "transp" or "cpvd", have no box there and are set only through their group).
const std::vector<RightsTab>& fairRightsTabs();
QStringList fairGroupMembers(const QString& groupColumn);
bool isGroupRight(const QString& column);

// Every Boolean right column the register writes (boxes, group-only columns, admin and multi-branch).
const QStringList& rightColumns();
// Columns a copy of a user never takes: identity, password and the e-mail profile.
bool isProfileColumn(const QString& column);

struct BoxState {
    bool enabled = true;
    bool visible = true;
};
// How the users register shows a box in this edition and set-up.
BoxState rightBoxState(const QString& column, const Edition& ed, const SystemSwitches& sw, bool temSincRawe);
bool rightsTabVisible(const QString& tab, const Edition& ed, const SystemSwitches& sw);

// A user's rights row: Boolean columns by lower-case name; a null right reads as false.
class UserRights {
public:
    bool has(const QString& column) const { return m_values.value(column.toLower(), false); }
    void set(const QString& column, bool on) { m_values.insert(column.toLower(), on); }
    const QHash<QString, bool>& values() const { return m_values; }

private:
    QHash<QString, bool> m_values;
};

}  // namespace zc::shell
