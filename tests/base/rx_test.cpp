/*
 * Tests observable streams: subjects, properties, commands, operators, and lists and dictionaries
 * that announce their changes. Most tests attach a Heard recorder or append to a log string, emit
 * by hand, and compare what arrived and in which order. Timed operators run on the loop's virtual
 * clock, in frames of 10 ms. Several tests change or free the source in the middle of an emission,
 * which is where the order of delivery matters.
 */
#include "base/rx/rx.h"

#include <gmock/gmock.h>

#include "base/rx/collections.h"
#include "support/loop/virtual_loop.h"

namespace {

using namespace std::chrono_literals;
using testing::ElementsAre;
using testing::IsEmpty;

/// Everything that a subscriber heard.
template <class T>
struct Heard {
    // The handlers capture this, so a recorder has to stay where it was built while it listens.
    explicit Heard(const Rx::Observable<T>& stream) {
        stream
            .Subscribe([this](const T& value) { values.push_back(value); },
                       [this](const std::exception_ptr& failure) { error = Base::MessageOf(failure); },
                       [this] { isCompleted = true; })
            .AddTo(subscription);
    }

    std::vector<T> values;
    std::string error;
    bool isCompleted = false;
    // Declared last and so destroyed first, which ends the subscription before the fields it
    // writes to are gone.
    Base::CompositeDisposable subscription;
};

using Streams = Testing::LoopTest;

TEST_F(Streams, AnEmissionReachesOnlyThoseSubscribedWhenItBeganAndStillThere) {
    Rx::Subject<int> subject;
    std::string log;
    Base::Disposable third;
    // On the first value this handler removes "c", which has not been reached yet, and adds "d".
    // The emission skips both and logs "ab". Take(1) has then ended the handler, so the second
    // value logs "bd".
    subject.Take(1).Subscribe([&] {
        log += "a";
        third.Dispose();
        subject.Subscribe([&] { log += "d"; });
    });
    subject.Subscribe([&] { log += "b"; });
    third = subject.Subscribe([&] { log += "c"; });

    subject.OnNext(1);
    subject.OnNext(2);
    EXPECT_EQ(log, "abbd");
}

TEST_F(Streams, AHandlerMayDisposeAndFreeItsOwnSubject) {
    auto subject = std::make_unique<Rx::Subject<>>();
    int calls = 0;
    subject->Subscribe([&] {
        // After Dispose the second handler must hear nothing, though it was subscribed when the
        // emission began. The emission also has to outlive the subject that the handler frees.
        subject->Dispose();
        subject.reset();
        ++calls;
    });
    subject->Subscribe([&] { ++calls; });
    subject->OnNext();
    EXPECT_EQ(calls, 1);
}

TEST_F(Streams, AHandlerMayDropTheLastHolderOfAPropertyWhileItEmits) {
    // Lives in the first handler's captures and so shows when the handlers are freed. It is held
    // by a shared_ptr, so copies of the handler share one witness.
    struct Witness {
        std::shared_ptr<bool> isFreed;
        ~Witness() { *isFreed = true; }
    };
    const auto isFreed = std::make_shared<bool>(false);
    auto price = std::make_unique<Rx::Property<int>>(1);
    std::string log;
    price->Subscribe([&, witness = std::make_shared<Witness>(isFreed)](int value) {
        log += std::to_string(value);
        // The nested Set finishes before the outer one goes on, so the second handler hears 3
        // before 2. Dropping the property, unlike disposing it, does not cut that handler off.
        if (value == 2) price->Set(3);
        if (value == 3) price.reset();
    });
    price->Subscribe([&](int value) {
        log += "b" + std::to_string(value);
        EXPECT_FALSE(*isFreed);
    });
    price->Set(2);
    EXPECT_EQ(log, "1b123b3b2");
    // The handlers are freed once the outermost emission is over, not while it runs.
    EXPECT_TRUE(*isFreed);
}

TEST_F(Streams, ADestroyedOwnerEndsItsSubscriptionsButRunsNothingElse) {
    Rx::Subject<> subject;
    bool ranAction = false;
    {
        Base::CompositeDisposable owner;
        subject.Subscribe([] {}).AddTo(owner);
        owner.OnDispose([&] { ranAction = true; });
    }
    EXPECT_FALSE(subject.HasObservers());
    // Destruction ends the subscriptions only; actions passed to OnDispose need an explicit
    // Dispose.
    EXPECT_FALSE(ranAction);
}

TEST_F(Streams, APropertyGivesItsValueAndThenOnlyChanges) {
    Rx::Property<int> property{1};
    Heard all(property);
    Heard changes(property.Changes());
    // Setting an equal value is silent; SetAndForceNotify announces it anyway.
    property.Set(1);
    property.Set(2);
    property.SetAndForceNotify(2);
    property.Dispose();
    // Disposal has completed the stream, so this value reaches nobody.
    property.Set(3);
    EXPECT_THAT(all.values, ElementsAre(1, 2, 2));
    EXPECT_THAT(changes.values, ElementsAre(2, 2));
    EXPECT_TRUE(all.isCompleted);
}

TEST_F(Streams, PropertyModes) {
    const auto empty = Rx::Property<int>::WithoutValue();
    const auto repeating = Rx::Property<int>::WithRepeats(0);
    Heard fromEmpty(empty);
    Heard fromRepeating(repeating);
    EXPECT_THAT(fromEmpty.values, IsEmpty());
    // The first value is announced even though it equals a default int.
    empty.Set(0);
    repeating.Set(0);
    EXPECT_THAT(fromEmpty.values, ElementsAre(0));
    EXPECT_THAT(fromRepeating.values, ElementsAre(0, 0));

    struct Opaque {};
    Rx::Property<std::vector<Opaque>> incomparable;
    Heard sets(incomparable.AsUnit());
    incomparable.Set({});
    // Without an operator== no two values can be found equal, so each Set counts as a change: one
    // value on subscribing and one more for the equal empty vector.
    EXPECT_EQ(sets.values.size(), 2u);
}

TEST_F(Streams, ACommandRunsOnlyWhileItsConditionHolds) {
    Rx::Property<int> coins;
    Base::CompositeDisposable owner;
    // Follows the coins: false at 0 and true from 1 on. The owner ends both this property and the
    // command.
    const auto canPay = coins.Select([](int have) { return have > 0; }).ToProperty().AddTo(owner);
    const auto buy = Rx::Command<int>(canPay).AddTo(owner);
    Heard bought(buy);
    // A refused Execute returns false and its argument is dropped, not kept for later.
    EXPECT_FALSE(buy.Execute(1));
    coins.Set(5);
    EXPECT_TRUE(buy.Execute(2));
    owner.Dispose();
    EXPECT_FALSE(buy.Execute(3));
    EXPECT_THAT(bought.values, ElementsAre(2));
}

TEST_F(Streams, LateSubscribersOfReplayingSubjects) {
    Rx::ReplaySubject<int> replay(2);
    Rx::BehaviorSubject<int> behavior(0);
    Rx::From<int>({1, 2, 3}).Subscribe(replay);
    behavior.OnNext(7);
    // Of 1, 2 and 3 the last two are kept, and the completion is replayed as well.
    EXPECT_THAT(Heard(replay).values, ElementsAre(2, 3));
    EXPECT_TRUE(Heard(replay).isCompleted);
    EXPECT_THAT(Heard(behavior).values, ElementsAre(7));
}

TEST_F(Streams, OperatorsOverAFixedSequence) {
    const auto numbers = Rx::From<int>({1, 1, 2, 3, 3, 1});
    const auto below = [](int limit) { return [limit](int value) { return value < limit; }; };
    // Some results worth tracing: DistinctUntilChanged compares neighbours only, so the last 1
    // stays. SkipWhile stops testing after the first 3 and lets the final 1 through. Scan does not
    // emit its seed. Six values make five pairs. TakeUntil gets its signal on subscribing and so
    // passes nothing. First on an empty stream is an error, which Catch turns into -1.
    const std::vector<std::pair<Rx::Observable<int>, std::vector<int>>> cases = {
        {numbers.DistinctUntilChanged(), {1, 2, 3, 1}},
        {numbers.Skip(2).Take(2).StartWith(9), {9, 2, 3}},
        {numbers.SkipWhile(below(3)), {3, 3, 1}},
        {numbers.TakeWhile(below(3)), {1, 1, 2}},
        {numbers.First([](int value) { return value > 1; }), {2}},
        {numbers.Scan(0, std::plus<>()), {1, 2, 4, 7, 10, 11}},
        {numbers.Pairwise().Select(&Rx::Pair<int>::previous), {1, 1, 2, 3, 3}},
        {numbers.Take(1).Merge(Rx::Return(5), Rx::Empty<int>()), {1, 5}},
        {numbers.Take(2).SelectMany([](int value) {
             return Rx::From<int>({value, 0});
         }),
         {1, 0, 1, 0}},
        {numbers.TakeUntil(Rx::Return()), {}},
        {Rx::Empty<int>().First().Catch([](auto) { return Rx::Return(-1); }), {-1}},
    };
    for (const auto& [stream, expected] : cases) {
        // Twice, because an operator's state belongs to one subscription.
        for (int round = 0; round < 2; ++round) {
            Heard heard(stream);
            EXPECT_EQ(heard.values, expected);
            EXPECT_TRUE(heard.isCompleted);
        }
    }
}

TEST_F(Streams, SwitchLeavesTheOldStreamAndCombineLatestWaitsForAll) {
    Rx::Property<int> first{1};
    Rx::Property<int> second{10};
    // The copy inside chosen shares its state with first, so first.Set is heard through it.
    Rx::Property<Rx::Property<int>> chosen{first};
    Rx::Subject<int> bonus;
    Heard sums(chosen.Switch().CombineLatest(bonus, std::plus<>()));
    first.Set(2);
    // Until now one side had no value and nothing came out. The result is 2 + 100; the switch to
    // second gives 10 + 100, and first is no longer heard.
    bonus.OnNext(100);
    chosen.Set(second);
    first.Set(3);
    EXPECT_THAT(sums.values, ElementsAre(102, 110));
    sums.subscription.Dispose();
    EXPECT_FALSE(bonus.HasObservers());
}

TEST_F(Streams, ASelectorsErrorEndsTheStreamWhileAHandlersErrorReachesTheEmitter) {
    Rx::Subject<int> subject;
    // The exception goes to this stream's error handler and ends the subscription; the emitter
    // does not see it.
    Heard heard(subject.Select([]() -> int { throw Base::Exception("selector"); }));
    int calls = 0;
    subject.Select([](int value) { return value; }).Subscribe([&] {
        // A throwing handler stays subscribed, so the second value still arrives.
        if (++calls == 1) throw Base::FormatException();
    });
    EXPECT_THROW(subject.OnNext(1), Base::FormatException);
    subject.OnNext(2);
    EXPECT_EQ(heard.error, "selector");
    EXPECT_EQ(calls, 2);
    // This subscriber has no error handler, so the error comes back to whoever emitted it.
    EXPECT_THROW(subject.OnError(std::make_exception_ptr(Base::IOException())), Base::IOException);
}

TEST_F(Streams, SharedSubscribersUseOneSubscription) {
    int subscriptions = 0;
    int endings = 0;
    const auto shared = Rx::Defer([&] {
                            // Counts how often the source is really subscribed to. Never keeps the
                            // stream from completing.
                            return Rx::Property<int>(++subscriptions).Concat(Rx::Never<int>());
                        }).Finally([&] {
                              ++endings;
                          }).ShareLatest();
    Rx::Subject<int> source;
    const auto live = source.Finally([&] { ++endings; }).Share();
    {
        Heard first(live);
        Heard second(live);
        source.OnNext(4);
        // One subscriber remains, so the shared subscription goes on; it ends with the scope, when
        // second leaves too.
        first.subscription.Dispose();
        source.OnNext(5);
        EXPECT_THAT(second.values, ElementsAre(4, 5));
        EXPECT_EQ(endings, 0);
    }
    EXPECT_EQ(endings, 1);
    EXPECT_THAT(Heard(shared).values, ElementsAre(1));
    // The recorder above was a temporary and the last subscriber. When it went, the stored value
    // went with it, so this one starts afresh and hears 2.
    EXPECT_THAT(Heard(shared).values, ElementsAre(2));
}

TEST_F(Streams, TimedOperators) {
    Rx::Subject<int> taps;
    Heard delayed(taps.Delay(100ms));
    Heard debounced(taps.Debounce(50ms));
    Heard throttled(taps.ThrottleFirst(50ms));
    Heard nextFrame(taps.DelayFrame(1));
    // The taps fall at 0, 30 and 60 ms, and the loop then stands at 90 ms.
    for (int tap : {1, 2, 3}) {
        taps.OnNext(tap);
        // The tap just made still waits for its frame; the earlier ones have arrived.
        EXPECT_EQ(Base::Count(nextFrame.values), tap - 1);
        loop.Advance(30ms);
    }
    EXPECT_THAT(delayed.values, IsEmpty());
    EXPECT_THAT(debounced.values, IsEmpty());
    // Now at 130 ms: the delayed taps came at 100 and 130 ms, and the debounced one at 110 ms, 50
    // ms after the last tap. The throttle dropped the tap at 30 ms, inside its first window.
    loop.Advance(40ms);
    EXPECT_THAT(delayed.values, ElementsAre(1, 2));
    EXPECT_THAT(debounced.values, ElementsAre(3));
    EXPECT_THAT(throttled.values, ElementsAre(1, 3));
    // Completion must not overtake the third tap, which is still on its way until 160 ms.
    taps.OnCompleted();
    loop.Advance(100ms);
    EXPECT_THAT(delayed.values, ElementsAre(1, 2, 3));
    EXPECT_TRUE(delayed.isCompleted);
}

TEST_F(Streams, APauseStopsScaledTimersOnly) {
    Heard scaled(Rx::Interval(100ms));
    Heard real(Rx::Interval(100ms, Base::TimeBase::Real));
    Heard frames(Rx::IntervalFrame(10));
    loop.Advance(100ms);
    // With the scale at zero, game time stands still while real time and the frame count run on.
    // Ten frames equal 100 ms, so the last two streams agree.
    loop.SetTimeScale(0);
    loop.Advance(200ms);
    EXPECT_THAT(scaled.values, ElementsAre(0));
    EXPECT_THAT(real.values, ElementsAre(0, 1, 2));
    EXPECT_THAT(frames.values, ElementsAre(0, 1, 2));
}

TEST_F(Streams, AListAnnouncesEachChangeAndThenItsCount) {
    Rx::List<std::string> list({"a"});
    std::string log;
    list.ObserveAdd().Subscribe([&](const auto& added) { log += "+" + added.value; });
    list.ObserveRemove().Subscribe([&](const auto& removed) { log += "-" + removed.value; });
    list.ObserveReplace().Subscribe([&](const auto& change) { log += change.oldValue + ">" + change.newValue; });
    list.ObserveMove().Subscribe([&](const auto& moved) { log += "~" + moved.value; });
    list.ObserveReset().Subscribe([&] { log += "!"; });
    // The true asks for the current count at once, hence the leading "1".
    list.ObserveCountChanged(true).Subscribe([&](int count) { log += std::to_string(count); });
    list.Add("b");
    // Moving and replacing leave the count as it is, so no number follows them in the log.
    list.Move(1, 0);
    list.Set(1, "c");
    EXPECT_THAT(list.ToVector(), ElementsAre("b", "c"));
    list.Remove("b");
    list.Clear();
    // Clearing an empty list still announces a reset, but no count.
    list.Clear();
    EXPECT_EQ(log, "1+b2~ba>c-b1!0!");
    EXPECT_THROW(list.RemoveAt(0), Base::IndexOutOfRangeException);
}

TEST_F(Streams, BoxedStreamsAndListsCanBeFollowedWithoutKnowingTheirTypes) {
    const auto property = Base::Value::From(Rx::Property<std::optional<int>>(4));
    const auto list = std::make_shared<Rx::List<int>>();
    // The boxed view follows the same list, so an item added later through the typed pointer is
    // seen as a Value.
    const auto boxedList = Base::TypeOf<Rx::List<int>>().Facet<Rx::ListFacet>()->asValues(list);
    Heard values(property.type().Facet<Rx::StreamFacet>()->asValues(property).Select(&Base::Value::As<int>));
    Heard added(boxedList->ObserveAdd().Select([](const auto& event) { return event.value.ToString(); }));
    list->Add(7);
    EXPECT_THAT(values.values, ElementsAre(4));
    EXPECT_THAT(added.values, ElementsAre("7"));
}

TEST_F(Streams, ADictionaryTellsAddingFromReplacing) {
    Rx::Dictionary<std::string, int> stock;
    Heard added(stock.ObserveAdd().Select([](const auto& entry) { return entry.key; }));
    Heard replaced(stock.ObserveReplace().Select([](const auto& entry) { return entry.oldValue; }));
    Heard counts(stock.ObserveCountChanged());
    stock.Set("bread", 1);
    // The key exists, so this is a replacement: it reports the old value 1 and no new count.
    stock.Set("bread", 2);
    EXPECT_THROW(stock.Add("bread", 3), Base::ArgumentException);
    EXPECT_TRUE(stock.Remove("bread"));
    // Neither this nor the refused Add may announce anything.
    EXPECT_FALSE(stock.Remove("bread"));
    EXPECT_THAT(added.values, ElementsAre("bread"));
    EXPECT_THAT(replaced.values, ElementsAre(1));
    EXPECT_THAT(counts.values, ElementsAre(1, 0));
}

}  // namespace
