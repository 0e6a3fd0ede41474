/*
 * Pins down the rules of a dependency container: what a scope hands out, when it reuses an
 * instance, in which order it disposes and which errors it raises. Factories are registered on a
 * named scope configuration, a scope is opened by that name, and resolving runs the factories with
 * a scope as their argument. Logged objects write their names to one string in the fixture when
 * disposed, so comparing that string shows both the order and the number of disposals.
 * Registrations come before the scope is opened, and one test checks that later ones are refused.
 */
#include "foundation/di/container.h"

#include <gmock/gmock.h>

#include "base/reflection/describe.h"
#include "base/time.h"
#include "foundation/di/errors.h"
#include "foundation/di/with_composite_disposable.h"

namespace {

using namespace Vyx::DI;

struct ITill {
    virtual ~ITill() = default;
};

struct Till : ITill, Qev::Qaz::WithCompositeDisposable {};

struct Counter : Qev::Qaz::WithCompositeDisposable {
    // The parameters mirror Construct<Counter, ITill, int>: the till and the slot count are both
    // resolved from the scope.
    Counter(std::shared_ptr<ITill> used, int count) : till(std::move(used)), slots(count) {}
    std::shared_ptr<ITill> till;
    int slots;
};

/// Writes its name to a log on every `Dispose`.
struct Logged : ITill, virtual Base::IDisposable {
    // Only a reference to the log is kept, so the string must outlive the object.
    Logged(std::string& target, std::string text) : log(target), name(std::move(text)) {}
    void Dispose() override {
        // The name "!" makes disposal fail before anything reaches the log.
        if (name == "!") throw Base::IOException("stuck");
        log += name;
    }
    std::string& log;
    std::string name;
};

// A distinct type, so that a function can be registered and looked up by type like any other
// service.
struct CountSlots : std::function<int()> {
    using function::function;
};

class Containers : public testing::Test {
protected:
    Containers() {
        // The descriptions supply the names Shop.ITill and Shop.Counter that the resolution stacks
        // in the error texts print.
        DESCRIBE_CLASS("Shop", ITill);
        DESCRIBE_CLASS("Shop", Counter);
    }

    // The factory builds a new Logged on each call; the reuse chosen at registration decides how
    // often it is called.
    auto Logging(std::string name) {
        return [this, name](IScope&) { return std::make_shared<Logged>(log, name); };
    }

    // Returns the message of the Error that the action throws, or "no error" if it throws nothing.
    // An exception of another type passes through and fails the test.
    template <class Error>
    static std::string MessageOf(const std::function<void()>& action) {
        try {
            action();
        } catch (const Error& error) {
            return error.message();
        }
        return "no error";
    }

    std::string log;
    Container container;
    IScopeConfiguration& shop = container.Scope("shop");
};

TEST_F(Containers, EachOpenedScopeHasFreshInstancesAndFreesThem) {
    // The alias below leads to this same registration, so a Counter's till and a directly resolved
    // Till are one object within a scope.
    shop.Register<Till>(Construct<Till>).ReuseScope().ExternallyOwned();
    shop.Register<ITill>(Alias<Till>);
    shop.Register<Counter>(Construct<Counter, ITill, int>).ReuseScope();
    // The function holds the scope weakly. A strong reference would keep the scope, and with it
    // the till, alive for as long as the caller keeps the function.
    shop.Register<CountSlots>([](IScope& scope) { return [weak = scope.Weak()] { return weak->Resolve<int>(); }; })
        .ReuseScope();

    // The second round shows that neither the instances nor the context number carry over from the
    // first scope.
    for (int slots : {4, 5}) {
        auto scope = container.OpenScope("shop");
        scope->SetContext<int>(slots);
        auto counter = scope->Resolve<Counter>();
        const auto countSlots = scope->Resolve<CountSlots>();
        // Held weakly, so that the test itself does not keep the till alive when it later checks
        // for expiry.
        const std::weak_ptr<Till> till = scope->Resolve<Till>();
        EXPECT_EQ(counter, scope->Resolve<Counter>());
        EXPECT_EQ(counter->till, till.lock());
        EXPECT_FALSE(till.lock()->IsDisposed());
        EXPECT_EQ(countSlots(), slots);

        scope->Dispose();
        EXPECT_TRUE(counter->IsDisposed());
        // The counter shares ownership of its till, so both it and the scope must be released
        // before the till can expire.
        counter.reset();
        scope.reset();
        EXPECT_TRUE(till.expired());
        EXPECT_THROW(countSlots(), Base::ObjectDisposedException);
    }
}

TEST_F(Containers, DisposalFollowsRegistrationAndCoversOnlyWhatWasResolvedAndIsOwned) {
    // Replaced by the later registration under the same key, so "replaced" must never show up in
    // the log.
    shop.Register<ITill>("a", Logging("replaced"));
    shop.Register<Logged>(Logging("t"));
    shop.Register<ITill>("b", Logging("b")).ReuseScope();
    shop.Register<ITill>("a", Logging("a")).ReuseScope();
    shop.Register<ITill>("outer", Logging("x")).ExternallyOwned();
    shop.Register<ITill>("unused", Logging("x"));
    const auto scope = container.OpenScope("shop");
    scope->SetContext<ITill>(std::make_shared<Logged>(log, "c"));
    for (int round = 0; round < 2; ++round) {
        scope->Resolve<Logged>();
        for (const char* key : {"outer", "b", "a"}) scope->Resolve<ITill>(key);
        scope->Resolve<ITill>();
    }
    scope->Dispose();
    scope->Dispose();
    // The context object and the transient t are each resolved twice and disposed twice, while a
    // and b are reused and appear once. All ITill entries come before t, although b was registered
    // after it, and a precedes b. The second Dispose adds nothing.
    EXPECT_EQ(log, "ccabtt");
}

TEST_F(Containers, AFailingDisposeStopsTheDisposal) {
    shop.Register<ITill>(Logging("!"));
    shop.Register<Logged>(Logging("later"));
    const auto scope = container.OpenScope("shop");
    scope->Resolve<ITill>();
    scope->Resolve<Logged>();
    EXPECT_THAT(MessageOf<ObjectDisposeException>([&] { scope->Dispose(); }),
                testing::StartsWith("Dispose() excepted\nObject type: "));
    // The failing ITill is disposed first and its exception ends the run, so "later" is never
    // written.
    EXPECT_EQ(log, "");
}

TEST_F(Containers, ErrorsListTheChainOfRegistrations) {
    shop.Register<Counter>(Construct<Counter, ITill, int>);
    // Closes the circle: a Counter needs an ITill, whose factory asks for a Counter again. The
    // stack in the message lists the innermost request first.
    shop.Register<ITill>([](IScope& scope) { return scope.Resolve<Counter>()->till; });
    shop.Register<ITill>("spare", [](IScope& scope) { return scope.Resolve<ITill>("lost"); });
    const auto scope = container.OpenScope("shop");
    EXPECT_EQ(MessageOf<CircularDependancyException>([&] { scope->Resolve<Counter>(); }),
              "Circular dependancy encountered during resolution\nResolution stack was:\n"
              "Shop.Counter from scope root\nShop.ITill from scope root\nShop.Counter from scope root\n\n");
    // Twice: a failure must not look like a cycle afterwards.
    for (int round = 0; round < 2; ++round) {
        // The entry "spare" exists, so TryResolve does not answer with an empty result; the failed
        // lookup of "lost" inside its factory still comes out as an exception.
        EXPECT_EQ(MessageOf<ResolutionException>([&] { scope->TryResolve<ITill>("spare"); }),
                  "Registration not found\nResolution stack was:\n"
                  "Shop.ITill(\"lost\") from scope root\nShop.ITill(\"spare\") from scope root\n\n");
    }
}

TEST_F(Containers, TypeAndKeyMustMatchExactlyAndNullIsAnInstance) {
    int calls = 0;
    shop.Register<int>("Timeout", [](IScope&) { return 3000; });
    // Returns null and counts its calls. A count of 1 after two lookups shows that a null result
    // is kept for reuse like any object.
    shop.Register<Till>([&](IScope&) { return ++calls, nullptr; }).ReuseScope();
    // The mismatch between Counter and Till is accepted here and only surfaces as a cast error
    // when Counter is resolved.
    shop.RegisterDynamic(Base::TypeOf<Counter>(), [](IScope&) { return std::make_shared<Till>(); });
    const auto scope = container.OpenScope("shop");
    EXPECT_EQ(scope->Resolve<int>(std::string("Timeout")), 3000);
    EXPECT_EQ(scope->ResolveOrDefault<int>(), 0);
    EXPECT_EQ(scope->TryResolve<ITill>(), std::nullopt);
    EXPECT_EQ(scope->Resolve<Till>(), nullptr);
    EXPECT_EQ(scope->Resolve<Till>(), nullptr);
    EXPECT_EQ(calls, 1);
    EXPECT_THROW(scope->Resolve<Counter>(), Base::InvalidCastException);
}

TEST_F(Containers, TypedLookupsUseTheStaticTypeAndKeyOfTheCall) {
    int calls = 0;
    shop.Register<ITill>([](IScope&) { return std::make_shared<Till>(); });
    // Would give 5 on a second call, so reading 4 twice proves the reuse.
    shop.Register<int>("Slots", [&](IScope&) { return 4 + calls++; }).ReuseScope();
    shop.Register<Base::TimeSpan>("Delay", [](IScope&) { return Base::TimeSpan::FromMilliseconds(250); });
    // An empty value cannot become a float, hence the NullReferenceException, unlike the null
    // pointer that a shared type may resolve to.
    shop.RegisterDynamic(Base::TypeOf<float>(), "Lost", [](IScope&) { return Base::Value(); });
    const auto scope = container.OpenScope("shop");
    scope->SetContext<int>("DialogCloseTimeout", 3000);

    EXPECT_NE(std::dynamic_pointer_cast<Till>(scope->Resolve<ITill>()), nullptr);
    // The factory does build a Till, but it is registered as ITill and is found under that type
    // alone.
    EXPECT_THAT(MessageOf<ResolutionException>([&] { scope->Resolve<Till>(); }),
                testing::StartsWith("Registration not found\n"));
    EXPECT_EQ(scope->Resolve<int>("Slots"), 4);
    EXPECT_EQ(scope->Resolve<int>("Slots"), 4);
    EXPECT_EQ(scope->TryResolve<int>(), std::nullopt);
    EXPECT_EQ(scope->Resolve<int>("DialogCloseTimeout"), 3000);
    EXPECT_EQ(scope->Resolve<Base::TimeSpan>("Delay"), Base::TimeSpan::FromMilliseconds(250));
    EXPECT_THROW(scope->Resolve<float>("Lost"), Base::NullReferenceException);
    EXPECT_EQ(scope->ResolveOrDefault<ITill>("Spare"), nullptr);
    EXPECT_TRUE(scope->ResolveDynamicOrDefault(Base::TypeOf<Till>()).isNull());
}

TEST_F(Containers, ConfigurationEndsWhereResolutionBegins) {
    auto& entry = shop.Register<Till>(Construct<Till>);
    const auto scope = container.OpenScope("shop");
    // Opening a scope is enough to freeze the container's configuration, even before anything is
    // resolved.
    EXPECT_THROW(container.Scope("other"), RegistrationAfterResolutionException);
    EXPECT_THROW(shop.Register<ITill>(Alias<Till>), RegistrationAfterResolutionException);
    // A lookup that finds nothing still counts as the scope's first resolution and closes its
    // context.
    scope->TryResolve<float>();
    EXPECT_THROW(scope->SetContext<int>(1), RegistrationAfterResolutionException);
    // The reuse of an entry can still be changed until that entry itself has been resolved.
    entry.ReuseScope();
    scope->Resolve<Till>();
    EXPECT_THROW(entry.ReuseNone(), RegistrationAfterResolutionException);
    EXPECT_THROW(scope->OpenScope("unknown"), ScopeNotRegisteredException);
}

TEST_F(Containers, AChildSeesOnlyHierarchyEntriesAndIsDisposedFirst) {
    shop.Register<ITill>(Logging("parent")).ReuseHierarchy();
    shop.Register<Till>(Construct<Till>).ReuseScope();
    container.Scope("stall").Register<Logged>(Logging("child "));
    const auto parent = container.OpenScope("shop");
    const auto child = parent->OpenScope("stall");
    // The child asks first, yet both get the same object, because ReuseHierarchy shares it between
    // the scopes. The Till below is reused per scope and stays invisible to the child.
    EXPECT_EQ(child->Resolve<ITill>(), parent->Resolve<ITill>());
    EXPECT_FALSE(child->TryResolve<Till>());
    child->Resolve<Logged>();
    parent->Dispose();
    // The trailing space belongs to the child's name. The parent's object appears once, although
    // both scopes resolved it.
    EXPECT_EQ(log, "child parent");
}

TEST(DisposableHolder, DisposesWhatItWasGivenAndNotItsValue) {
    const auto attached = std::make_shared<Till>();
    Vyx::Foundation::DisposableHolder holder(std::make_shared<Till>());
    EXPECT_THROW(holder.DisposedWith(std::shared_ptr<Till>()), Base::ArgumentNullException);
    // Only the attached till is counted; the empty Disposable is accepted but not stored.
    holder.DisposedWith(Base::Disposable()).DisposedWith(attached);
    EXPECT_EQ(holder.disposables().DisposableCount(), 1u) << "an empty handle has nothing to undo";
    holder.Dispose();
    EXPECT_TRUE(attached->IsDisposed());
    EXPECT_FALSE(holder.value->IsDisposed());
}

}  // namespace
