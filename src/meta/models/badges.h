#pragma once

#include "meta/models/models_fwd.h"

namespace Qev::Jub::Meta::Model {

/// What waits behind a badge: red for what is new or can be claimed, green for what can be bought.
struct BadgeCounter {
    static const BadgeCounter zero;

    int red = 0;
    int green = 0;

    int count() const { return red + green; }
    bool hasValue() const { return red > 0 || green > 0; }
    BadgeCounter operator+(const BadgeCounter& other) const { return {red + other.red, green + other.green}; }
    bool operator==(const BadgeCounter&) const = default;
    size_t GetHashCode() const { return static_cast<size_t>(red ^ green); }
    std::string ToString() const;
};

inline const BadgeCounter BadgeCounter::zero{};

/// The badge of one area. It is counted anew at each request.
class IBadge {
public:
    virtual ~IBadge() = default;

    virtual BadgeCounter GetTotalBadgeCounter() const = 0;
    virtual void MarkAllAsShown() = 0;
    /// The total is zero until every such result is disposed.
    virtual Base::Disposable DisableBadges() = 0;
};

/// A badge that is made up of those of single records.
class IBadgeEntity : public virtual IBadge {
public:
    virtual BadgeCounter GetBadgeCounter(const EntityRef& record) const = 0;
    virtual void MarkAsShown(const EntityRef& record) = 0;
};

/// The badges of all areas.
class IBadgesModel {
public:
    virtual ~IBadgesModel() = default;

    virtual IBadge& support() = 0;
    virtual IBadgeEntity& customers() = 0;
    virtual IBadgeEntity& decor() = 0;
    virtual IBadgeEntity& quests() = 0;
    virtual IBadge& regions() = 0;
    /// The number on the application's icon: all that is red.
    virtual int currentAppBadgesCount() const = 0;
};

std::unique_ptr<IBadgesModel> MakeBadgesModel(ContextPtr context, IMetaModel& meta,
                                              std::shared_ptr<Qaz::ITobelSupport> supportDesk);

}  // namespace Qev::Jub::Meta::Model
