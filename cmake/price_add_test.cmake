# price_add_test(<name> <source>...): a GoogleTest executable linked with the parsers, whose
# cases CTest lists one by one. Included from the top level, so that every folder's tests
# (tests/, bench/) see the function and GoogleTest's imported targets.
find_package(GTest REQUIRED)
include(GoogleTest)

function(price_add_test name)
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE price_parsers performance_counter GTest::gtest_main)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST)
endfunction()
