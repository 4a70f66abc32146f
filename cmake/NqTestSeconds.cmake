# How long the test programs run, for ctest's order and the shard counts (nq_add_test): measured
# seconds of a whole run of the suite (the ctest entries of a program added up), so only their
# proportions count. A program not named here is estimated from its number of test files.
#   NQ_TEST_SECONDS_<program>   the program's seconds, its cases run alone included
#   NQ_TEST_ALONE_<program>     its longest cases, "Suite.Case=seconds" each: each runs as a ctest
#                               entry of its own (<program>.<Suite.Case>), which starts among the
#                               first, and the program's shards leave it out; a case renamed
#                               without this table just runs in the shards again.
# A fresh build folder has no times of its own: without these, ctest would start the long
# programs of one shard last, and two cores would wait for them at the end.

set(NQ_TEST_SECONDS_test_nqprimgad 296)
set(NQ_TEST_ALONE_test_nqprimgad
    "MixedSelectionTest.NoEventWithoutAChangeWritesOnAnyPage=83"
    "AnalyticPageTest.RefusedTextWritesNothingAndATypedNumberReachesEveryObject=71")
set(NQ_TEST_SECONDS_test_movira 273)
set(NQ_TEST_SECONDS_test_thumbnailer 137)
set(NQ_TEST_ALONE_test_thumbnailer "ThumbnailerTest.ResolutionOutsideItsRangeFails=64")
set(NQ_TEST_SECONDS_test_nqjsio 121)
set(NQ_TEST_ALONE_test_nqjsio "JsIoTest.HostileScenesOpenedByNqhost=80")
set(NQ_TEST_SECONDS_test_nqplant 120)
set(NQ_TEST_SECONDS_test_nqhost 115)
set(NQ_TEST_SECONDS_test_nqsimul 103)
set(NQ_TEST_ALONE_test_nqsimul "Expl.EmptyCellsArePassedOverAndThePartsStayTheSame=90")
set(NQ_TEST_SECONDS_test_nqselgad 94)
set(NQ_TEST_SECONDS_test_nqjs 92)
set(NQ_TEST_SECONDS_test_nqsdsgad 81)
set(NQ_TEST_SECONDS_test_nqroundtrip 80)
set(NQ_TEST_ALONE_test_nqroundtrip "RoundTrip.EveryClassSavedLoadedAndSavedAgainIsTheSame=50")
set(NQ_TEST_SECONDS_test_nqchrono 79)
set(NQ_TEST_SECONDS_test_nqwall 68)
set(NQ_TEST_SECONDS_test_nqmeasure 62)
set(NQ_TEST_SECONDS_test_nqfileinst 57)
set(NQ_TEST_SECONDS_test_examples 43)
set(NQ_TEST_SECONDS_test_nqanalytictools 32)
set(NQ_TEST_SECONDS_test_nqcommon 27)
set(NQ_TEST_SECONDS_test_nqgmanag 25)
set(NQ_TEST_SECONDS_test_nqpartic 24)
set(NQ_TEST_SECONDS_test_nqprimplus2 18)
set(NQ_TEST_SECONDS_test_nqselpainter 17)
set(NQ_TEST_SECONDS_test_nqdroptool 17)
set(NQ_TEST_SECONDS_test_nqnurbstools 15)
set(NQ_TEST_SECONDS_test_nqjsapi 15)
set(NQ_TEST_SECONDS_test_nqsimtool 14)
set(NQ_TEST_SECONDS_test_nqshowimg 12)
set(NQ_TEST_SECONDS_test_nqinvkin 12)
set(NQ_TEST_SECONDS_test_nqdeformtools 12)
set(NQ_TEST_SECONDS_test_movira_select 12)
set(NQ_TEST_SECONDS_test_nqwarp 11)
set(NQ_TEST_SECONDS_test_nqlookat 10)
set(NQ_TEST_ALONE_test_nqvulkan "VulkanFrames.AViewFrameShowsTheSwarmOnTheClearColourAndFollowsAResize=25")
