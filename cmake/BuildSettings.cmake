# The build settings: package and plug-in names, the advertising configuration, the store
# and privacy addresses. Shared by the desktop build (../CMakeLists.txt) and the phone's
# native build (android/app/jni/CMakeLists.txt), so both take and check the same values.
# Each reaches the code as a preprocessor definition of its own name (BY_SETTING_DEFINITIONS).
set(BY_PACKAGE_ID "org.blockyard.game" CACHE STRING "Application package identifier")
set(BY_CONSENT_PLUGIN_CLASS "org.blockyard.consent.ConsentPlugin" CACHE STRING "Java class of the consent plug-in")
# Advertising configuration of the build. The desktop defaults have the SDK's id shapes and
# name no real account; a phone build passes its own. Checked here, so a typo fails the
# configure step instead of a release.
set(BY_AD_APP_ID "ca-app-pub-0000000000000000~0000000000" CACHE STRING "Advertising application id")
set(BY_AD_BANNER_ID "ca-app-pub-0000000000000000/1000000000" CACHE STRING "Banner unit id")
set(BY_AD_INTERSTITIAL_ID "ca-app-pub-0000000000000000/2000000000" CACHE STRING "Interstitial unit id")
set(BY_AD_REWARDED_ID "ca-app-pub-0000000000000000/3000000000" CACHE STRING "Rewarded-video unit id")
set(BY_AD_TEST_DEVICE_0 "00000000000000000000000000000000" CACHE STRING "First test-device id (32 upper-case hex)")
set(BY_AD_TEST_DEVICE_1 "11111111111111111111111111111111" CACHE STRING "Second test-device id")
set(BY_AD_TEST_DEVICE_2 "22222222222222222222222222222222" CACHE STRING "Third test-device id")
set(BY_PRIVACY_SITE "https://blockyard.example.org" CACHE STRING "The maker's web site (its /privacy_policy page)")
set(BY_STORE_HOST "https://play.google.com" CACHE STRING "The store's web address")
set(BY_STORE_DEVELOPER_ID "Blockyard" CACHE STRING "The maker's developer id in the store")
set(BY_JAVA_CLASS_PATH "" CACHE STRING "Extra class path of the desktop JVM behind the Java bridge")
function(by_check_setting name regex what)
  if(NOT "${${name}}" MATCHES "${regex}")
    message(FATAL_ERROR "${name} = \"${${name}}\" is not ${what}")
  endif()
endfunction()
by_check_setting(BY_AD_APP_ID "^ca-app-pub-[0-9]+~[0-9]+$" "an advertising application id (ca-app-pub-N~N)")
foreach(u BY_AD_BANNER_ID BY_AD_INTERSTITIAL_ID BY_AD_REWARDED_ID)
  by_check_setting(${u} "^ca-app-pub-[0-9]+/[0-9]+$" "an ad unit id (ca-app-pub-N/N)")
endforeach()
foreach(d BY_AD_TEST_DEVICE_0 BY_AD_TEST_DEVICE_1 BY_AD_TEST_DEVICE_2)
  by_check_setting(${d} "^[0-9A-F]+$" "32 upper-case hexadecimal digits")
  string(LENGTH "${${d}}" len)
  if(NOT len EQUAL 32)
    message(FATAL_ERROR "${d} = \"${${d}}\" is not 32 upper-case hexadecimal digits")
  endif()
endforeach()
by_check_setting(BY_PRIVACY_SITE "^https://[A-Za-z0-9.-]+(:[0-9]+)?$" "an https site address without a path")
by_check_setting(BY_STORE_HOST "^https://[A-Za-z0-9.-]+$" "an https host address without a path")
by_check_setting(BY_STORE_DEVELOPER_ID "^[A-Za-z0-9._+-]+$" "a URL-safe developer id")
by_check_setting(BY_CONSENT_PLUGIN_CLASS "^[A-Za-z_][A-Za-z0-9_]*(\\.[A-Za-z_][A-Za-z0-9_]*)+$" "a dotted Java class name")
by_check_setting(BY_PACKAGE_ID "^[A-Za-z_][A-Za-z0-9_]*(\\.[A-Za-z_][A-Za-z0-9_]*)+$" "a dotted package identifier")

set(BY_SETTING_DEFINITIONS
  BY_PACKAGE_ID="${BY_PACKAGE_ID}"
  BY_CONSENT_PLUGIN_CLASS="${BY_CONSENT_PLUGIN_CLASS}"
  BY_AD_APP_ID="${BY_AD_APP_ID}"
  BY_AD_BANNER_ID="${BY_AD_BANNER_ID}"
  BY_AD_INTERSTITIAL_ID="${BY_AD_INTERSTITIAL_ID}"
  BY_AD_REWARDED_ID="${BY_AD_REWARDED_ID}"
  BY_AD_TEST_DEVICE_0="${BY_AD_TEST_DEVICE_0}"
  BY_AD_TEST_DEVICE_1="${BY_AD_TEST_DEVICE_1}"
  BY_AD_TEST_DEVICE_2="${BY_AD_TEST_DEVICE_2}"
  BY_PRIVACY_SITE="${BY_PRIVACY_SITE}"
  BY_STORE_HOST="${BY_STORE_HOST}"
  BY_STORE_DEVELOPER_ID="${BY_STORE_DEVELOPER_ID}")
