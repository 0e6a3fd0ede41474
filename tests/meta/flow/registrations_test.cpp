#include "meta/flow/meta_registrator.h"
#include "support/game/game_fixture.h"

namespace Qev::Qaz::Meta {
namespace {

using namespace Vyx::DI;

/// Notes what is registered.
struct ServiceList final : IScopeConfiguration {
    Internal::IRegistrationFluid& RegisterDynamic(const Base::Type& type, const Key& key, Factory factory) override {
        services.emplace_back(&type, key);
        return container.Scope("unopened").RegisterDynamic(type, key, std::move(factory));
    }

    Container container;
    std::vector<std::pair<const Base::Type*, Key>> services;
};

class MetaRegistrations : public Testing::GameTest {};

TEST_F(MetaRegistrations, AllResolveInTheRunningGame) {
    OpenMenu();
    ServiceList list;
    RegisterMeta(list, {});
    ASSERT_THAT(list.services, testing::SizeIs(testing::Gt(100)));
    for (const auto& [type, key] : list.services) {
        try {
            metaScope()->ResolveDynamic(*type, key);
        } catch (const std::exception& error) {
            ADD_FAILURE() << type->fullName() << ": " << error.what();
        }
    }
}

}  // namespace
}  // namespace Qev::Qaz::Meta
