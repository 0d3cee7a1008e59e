# The layers' include rules, proved by the compiler. Each rule names a layer,
# headers it may include (its own, or those of a layer it declares) and
# headers of layers above it. A one-line file including the header is
# compiled with exactly the include path the layer's own sources get: an
# allowed header compiles, a header above is not found at all.
set(VELA_LAYER_RULE_DIR ${CMAKE_CURRENT_BINARY_DIR}/layer-rules)

function(vela_layer_rule layer)
  cmake_parse_arguments(RULE "" "" "SEES;NOT_SEES" ${ARGN})
  set(include_flags "-I$<JOIN:$<TARGET_PROPERTY:${layer},INCLUDE_DIRECTORIES>,$<SEMICOLON>-I>")
  foreach(header ${RULE_SEES} ${RULE_NOT_SEES})
    string(MAKE_C_IDENTIFIER "${header}" id)
    set(probe ${VELA_LAYER_RULE_DIR}/${layer}/${id}.cpp)
    file(CONFIGURE OUTPUT ${probe} CONTENT "#include \"${header}\"\n")
    set(test LayerRule.${layer}.${id})
    add_test(NAME ${test}
      COMMAND ${CMAKE_CXX_COMPILER} -std=c++20 -fsyntax-only ${include_flags} ${probe}
      COMMAND_EXPAND_LISTS)
    if(header IN_LIST RULE_NOT_SEES)
      string(REPLACE "." "\\." pattern "${header}")
      set_tests_properties(${test} PROPERTIES
        PASS_REGULAR_EXPRESSION "fatal error: ${pattern}: No such file or directory")
    endif()
  endforeach()
endfunction()

vela_layer_rule(platform_foundation
  SEES platform/foundation/Value.h
  NOT_SEES platform/ui/View.h format/Regex.h)
vela_layer_rule(platform_ui
  SEES platform/ui/View.h
  NOT_SEES helpers/GXNavigationBar.h screens/VelaBaseScreen.h)
vela_layer_rule(format
  SEES format/Base64.h
  NOT_SEES platform/ui/View.h tracker/GANTracker.h)
vela_layer_rule(tracker
  SEES tracker/GANTrackerDelegate.h
  NOT_SEES platform/ui/View.h helpers/GXDefines.h)
vela_layer_rule(helpers
  SEES tracker/GANTrackerDelegate.h format/Base64.h
  NOT_SEES cacheModule/Cache.h screens/VelaBaseScreen.h Classes/blog/ArticleViewController.h)
vela_layer_rule(cacheModule
  SEES helpers/GXDefines.h
  NOT_SEES Classes/feeds/Article.h social/TwitterEngine.h)
vela_layer_rule(social
  SEES format/Base64.h
  NOT_SEES helpers/GXDefines.h shareModule/ShareViewController.h)
vela_layer_rule(screens
  SEES screens/VelaTabBarOwner.h
  NOT_SEES helpers/GXNavigationBar.h shareModule/ShareViewController.h Classes/shell/velaMorvikAppDelegate.h)
vela_layer_rule(shareModule
  SEES screens/VelaBaseViewController.h shareModule/ShareViewControllerDelegate.h
  NOT_SEES Classes/shell/velaMorvikAppDelegate.h Classes/blog/ArticleViewController.h)
# The application's rooms: each sees the rooms below it; no tab's room sees
# another tab's, and none sees the shell.
vela_layer_rule(vela_shared
  SEES Classes/shared/VelaStreamResolver.h Classes/shared/StatsURLReceiver.h shareModule/ShareViewControllerDelegate.h
  NOT_SEES Classes/feeds/Article.h Classes/frontpage/ArticleTableViewCell.h Classes/shell/velaMorvikAppDelegate.h)
vela_layer_rule(vela_feeds
  SEES Classes/feeds/RssObject.h Classes/shared/DefinesColor.h
  NOT_SEES Classes/frontpage/RootDocumentConnection.h Classes/clips/VideoTableViewCell.h)
vela_layer_rule(vela_offline
  SEES Classes/offline/StoredPageKeeper.h Classes/shared/VelaDeploymentHosts.h
  NOT_SEES Classes/frontpage/RootDocumentConnection.h Classes/news/WebArticleViewController.h
           Classes/services/WeatherViewController.h Classes/shell/velaMorvikAppDelegate.h)
vela_layer_rule(vela_frontpage
  SEES Classes/frontpage/RootDocumentCache.h Classes/feeds/Article.h Classes/shared/VelaDeploymentHosts.h
  NOT_SEES Classes/clips/VideoTableViewCell.h Classes/blog/ArticleViewController.h Classes/news/HeaderView.h)
vela_layer_rule(vela_clips
  SEES Classes/clips/VideoListViewController.h Classes/frontpage/ArticleTableViewCell.h
  NOT_SEES Classes/video/VideoRootViewController.h Classes/programs/OnDemandRootViewController.h
           Classes/blog/ArticleRootViewController.h Classes/shell/velaMorvikAppDelegate.h)
vela_layer_rule(vela_news
  SEES Classes/news/WebArticleViewController.h Classes/frontpage/ArticleScreenSupport.h
  NOT_SEES Classes/blog/ArticleViewController.h Classes/clips/VideoScreenSupport.h Classes/video/VideoRootViewController.h
           Classes/live/LiveStreamRootViewController.h Classes/services/StatsViewController.h
           Classes/push/VelaPushClient.h Classes/shell/velaMorvikAppDelegate.h)
vela_layer_rule(vela_blog
  SEES Classes/blog/ArticleViewController.h Classes/frontpage/ArticleFrontPageStore.h Classes/shared/StatsURLReceiver.h
  NOT_SEES Classes/news/WebArticleViewController.h Classes/news/HeaderView.h Classes/clips/VideoListViewController.h
           Classes/services/StatsViewController.h Classes/shell/velaMorvikAppDelegate.h)
vela_layer_rule(vela_video
  SEES Classes/video/VideoRootViewController.h Classes/clips/PageFlickerViewController.h
  NOT_SEES Classes/programs/OnDemandRootViewController.h Classes/live/LiveStreamRootViewController.h
           Classes/blog/ArticleRootViewController.h Classes/news/WebArticleRootViewController.h
           Classes/shell/velaMorvikAppDelegate.h)
vela_layer_rule(vela_programs
  SEES Classes/programs/OnDemandRootViewController.h Classes/clips/VideoDetailsViewController.h
  NOT_SEES Classes/video/VideoRootViewController.h Classes/live/LiveStreamRootViewController.h
           Classes/shell/VelaTabTable.h)
vela_layer_rule(vela_live
  SEES Classes/live/LiveStreamRootViewController.h Classes/shared/VelaPlaybackController.h
  NOT_SEES Classes/clips/PageFlickerViewController.h Classes/video/VideoRootViewController.h
           Classes/services/StatsViewController.h Classes/shell/velaMorvikAppDelegate.h)
vela_layer_rule(vela_services
  SEES Classes/services/StatsViewController.h Classes/shared/StatsURLReceiver.h
  NOT_SEES Classes/blog/ArticleViewController.h Classes/live/LiveStreamRootViewController.h
           Classes/push/VelaPushClient.h Classes/shell/velaMorvikAppDelegate.h)
vela_layer_rule(vela_push
  SEES Classes/push/VelaPushClient.h Classes/shared/SystemVersion.h
  NOT_SEES Classes/services/StatsViewController.h Classes/frontpage/ArticleTableViewCell.h
           Classes/shell/velaMorvikAppDelegate.h)
vela_layer_rule(vela
  SEES shareModule/ShareViewControllerDelegate.h screens/VelaHomePageDelegate.h Classes/shell/VelaTabTable.h
       Classes/video/VideoRootViewController.h Classes/push/VelaPushClient.h
  NOT_SEES app/src/MorvikProgram.h newsroom/src/Newsroom.h)
vela_layer_rule(vela_app
  SEES app/src/JourneyInterpreter.h Classes/shell/velaMorvikAppDelegate.h
  NOT_SEES app/browser/SimulatorServer.h)
vela_layer_rule(vela_browser
  SEES app/browser/SimulatorServer.h app/src/MorvikProgram.h)
vela_layer_rule(newsroom
  SEES platform/foundation/Value.h
  NOT_SEES platform/ui/View.h Classes/feeds/Article.h)

# The compiler looks for a quoted include beside the including file first, so
# "../Classes/…" from a source file would reach past the layer's include path.
# No file of a layer spells a path upwards.
add_test(NAME LayerRule.NoIncludeClimbsOutOfItsFolder
  COMMAND ${CMAKE_COMMAND} -DSOURCE_ROOT=${CMAKE_SOURCE_DIR}
          "-DFOLDERS=platform;format;tracker;helpers;cacheModule;social;screens;shareModule;Classes;newsroom;app"
          -P ${CMAKE_CURRENT_SOURCE_DIR}/NoIncludeClimbs.cmake)

# Test-only names (ending in "ForTesting") are called from tests, benchmarks
# and fuzzers only; production code only declares and defines them. The
# second test proves the check on a small tree whose Reader.cpp calls two.
set(VELA_PRODUCTION_FOLDERS
  "platform;format;tracker;helpers;cacheModule;social;screens;shareModule;Classes;newsroom;app")
add_test(NAME ForTestingRule.ProductionCodeCallsNoTestOnlyName
  COMMAND ${CMAKE_COMMAND} -DSOURCE_ROOT=${CMAKE_SOURCE_DIR} "-DFOLDERS=${VELA_PRODUCTION_FOLDERS}"
          -P ${CMAKE_CURRENT_SOURCE_DIR}/ForTestingCalls.cmake)
add_test(NAME ForTestingRule.ACallFromProductionCodeIsNamed
  COMMAND ${CMAKE_COMMAND} -DSOURCE_ROOT=${CMAKE_CURRENT_SOURCE_DIR}/for-testing-calls -DFOLDERS=Classes
          -P ${CMAKE_CURRENT_SOURCE_DIR}/ForTestingCalls.cmake)
set_tests_properties(ForTestingRule.ACallFromProductionCodeIsNamed PROPERTIES
  PASS_REGULAR_EXPRESSION
  "Classes/Reader.cpp: Counter::resetForTesting\\(\\);.*Classes/Reader.cpp: return counter.valueForTesting\\(\\);"
  FAIL_REGULAR_EXPRESSION "Counter\\.(h|cpp):")
